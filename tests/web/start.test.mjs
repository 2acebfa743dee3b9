// The magazine's starts in the page: a first start to contents page 1, the same pixels as the
// runner's, and a reload that is a later start.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { readPng } from './png.mjs';
import {
  awaitImage, closeBrowser, freshMagazine, isShown, keys, openBrowser, openPage, pageState,
  probeMismatch, readScreen, runnerRun, runnerShot, runnerStartWithoutSound, screens, sleep,
  startWithoutSound, tempDir, waitState,
} from './page.mjs';

test('a first start without sound reaches contents page 1', { timeout: 90000 }, async () => {
  const { page, close } = await freshMagazine();
  try {
    await waitState(page, 'running', 20000);
    await startWithoutSound(page);
    assert.equal((await pageState(page)).state, 'running');
    assert.deepEqual(page.errors, []);
  } finally {
    await close();
  }
});

test('each screen of the start has the runner\'s pixels', { timeout: 90000 }, async () => {
  const shots = runnerRun(`
    wait 500
    shot setup.png
    type p
    wait 300
    type x
    wait 5000
    shot card.png
    type c
    wait 6000
    shot contents.png`);
  const { page, close } = await freshMagazine();
  try {
    await awaitImage(page, readPng(join(shots, 'setup.png')), 'the setup as the runner shows it');
    await keys(page, 'p');
    await sleep(300);
    await keys(page, 'x');
    await awaitImage(page, readPng(join(shots, 'card.png')), 'the card screen as the runner shows it');
    await keys(page, 'c');
    await awaitImage(page, readPng(join(shots, 'contents.png')), 'contents page 1 as the runner shows it');
  } finally {
    await close();
  }
});

test('a reload after Esc is a later start: the start overlay, then contents', { timeout: 120000 }, async () => {
  const profile = tempDir('profile');
  const { browser } = await openBrowser({ profile });
  try {
    const page = await openPage(browser);
    await startWithoutSound(page);
    await keys(page, 'Esc');
    await waitState(page, 'ended', 15000);
    assert.equal((await pageState(page)).exitCode, 0);
    assert.ok(await isShown(page, '#again'), 'no #again button is shown after the end');

    await page.reload({ waitUntil: 'load' });
    await waitState(page, 'waiting', 15000);
    assert.ok(await isShown(page, '#start'), 'the #start overlay is not shown on a later start');
    await page.click('#start');
    // The runner's later start with the configuration the first one saved.
    const first = runnerRun(`${runnerStartWithoutSound}\nkey Esc\nwait 3000`);
    const later = runnerShot('wait 6000\nshot later.png', 'later.png', { replace: { 'tl2.cfg': join(first, 'tl2.cfg') } });
    const seen = [];
    const end = Date.now() + 20000;
    while (probeMismatch(await readScreen(page), screens.contents) !== true && Date.now() < end) {
      const now = await readScreen(page);
      for (const name of ['setup', 'card']) {
        if (probeMismatch(now, screens[name]) === true && !seen.includes(name)) seen.push(name);
      }
      await sleep(50);
    }
    assert.deepEqual(seen, [], 'a later start showed the first start\'s screens');
    await awaitImage(page, later, 'contents page 1 of the runner\'s later start');
  } finally {
    await closeBrowser(browser, profile);
  }
});
