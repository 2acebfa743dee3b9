// A first start with a sound card in the page: the music reaches Web Audio's output.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { audioTapHook, awaitScreen, freshMagazine, keys, sleep } from './page.mjs';

async function tapped(page) {
  return page.evaluate(() => ({ ...window.tl2AudioTap }));
}

test('with a sound card the music is heard on the contents page', { timeout: 120000 }, async () => {
  const { page, close } = await freshMagazine({ hooks: [audioTapHook] });
  try {
    await awaitScreen(page, 'setup', 15000);
    // Sound Blaster, then 10010 Hz; the intro plays its own module before the card screen.
    await keys(page, 'h');
    await sleep(300);
    await keys(page, 'b');
    await awaitScreen(page, 'card', 60000);
    await keys(page, 'c');
    await awaitScreen(page, 'contents', 20000);
    const before = await tapped(page);
    await sleep(2000);
    const after = await tapped(page);
    assert.ok(after.contexts >= 1, 'no AudioContext reached its destination');
    assert.ok(after.sum - before.sum > 1 && after.peak > 0.001,
      `the output over 2 s on the contents page sums to ${after.sum - before.sum} (peak ${after.peak})`);
  } finally {
    await close();
  }
});
