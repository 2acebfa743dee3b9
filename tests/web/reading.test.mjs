// Reading the magazine in the page: an article, the options panel, and save mode's downloads.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { readPng } from './png.mjs';
import {
  awaitImage, awaitScreen, black, clickAt, downloads, freshMagazine, keys, red, runnerRun,
  runnerStartWithoutSound, sleep, startWithoutSound, text, waitFor,
} from './page.mjs';

// The article header's "/" in the accent colour from (516, 120) and the page number from
// (524, 120): (527, 122) is lit in "1" only and (529, 121) in "2" only. Item 2's second page
// carries a picture whose blue shows at (358, 259).
const articlePage1 = {
  width: 640, height: 480,
  probes: [`521,120,${red}`, `522,120,${red}`, `520,120,${black}`, `527,122,${text}`, `529,121,${black}`, `358,259,${black}`],
};
const articlePage2 = {
  width: 640, height: 480,
  probes: [`521,120,${red}`, `522,120,${red}`, `529,121,${text}`, `527,122,${black}`, '358,259,001049'],
};
// Back on contents page 1 with the rectangle on item 2.
const contentsOnItem2 = {
  width: 640, height: 480,
  probes: [`39,146,${red}`, `180,140,${red}`, `180,152,${red}`, `41,132,${red}`],
};

test('an article opens, turns a page and Esc goes back', { timeout: 90000 }, async () => {
  const { page, close } = await freshMagazine();
  try {
    await startWithoutSound(page);
    await keys(page, 'Down', 'Up', 'Enter');
    await awaitScreen(page, articlePage1, 10000);
    await keys(page, 'Right');
    await awaitScreen(page, articlePage2, 10000);
    await keys(page, 'Esc');
    await awaitScreen(page, contentsOnItem2, 10000);
  } finally {
    await close();
  }
});

test('the options panel opens, brightens the text and closes', { timeout: 90000 }, async () => {
  const shots = runnerRun(`${runnerStartWithoutSound}
    key F1
    wait 2000
    shot panel.png
    type ,,,,,
    wait 500
    shot brighter.png
    key F1
    wait 2000
    shot back.png`);
  const { page, close } = await freshMagazine();
  try {
    await startWithoutSound(page);
    await keys(page, 'F1');
    await awaitImage(page, readPng(join(shots, 'panel.png')), 'the options panel');
    await keys(page, ',', ',', ',', ',', ',');
    await awaitImage(page, readPng(join(shots, 'brighter.png')), 'the panel with the text five steps brighter');
    await keys(page, 'F1');
    await awaitImage(page, readPng(join(shots, 'back.png')), 'contents page 1 after the panel');
  } finally {
    await close();
  }
});

test('save mode offers each chosen item as a download of its exact bytes', { timeout: 90000 }, async () => {
  // Item 2, an article, and item 13, a picture, both on contents page 1.
  const saved = runnerRun(`${runnerStartWithoutSound}
    key F3
    wait 500
    click 60 147
    wait 2000
    click 60 279
    wait 2000
    key F3
    wait 500`);
  const expected = ['tl_2_2.txt', 'tl_2_13.pcx'].map((name) => ({ name, bytes: readFileSync(join(saved, name)) }));
  const { page, close } = await freshMagazine();
  try {
    await startWithoutSound(page);
    await keys(page, 'F3');
    await sleep(500);
    await clickAt(page, 60, 147);
    await sleep(2000);
    await clickAt(page, 60, 279);
    let offered = [];
    await waitFor(page, 'two downloads', async () => {
      offered = await downloads(page);
      return offered.length >= 2 || `#downloads offers [${offered.map((d) => d.name)}]`;
    }, 15000);
    assert.deepEqual(offered.map((d) => d.name), expected.map((d) => d.name));
    for (const [i, file] of expected.entries()) {
      assert.ok(offered[i].bytes.equals(file.bytes),
        `${file.name}: ${offered[i].bytes.length} bytes offered, ${file.bytes.length} saved by the runner` +
        (offered[i].bytes.length === file.bytes.length ? ', not the same bytes' : ''));
    }
  } finally {
    await close();
  }
});
