// A hidden tab holds the magazine's time: the intro shows no new picture while the tab is hidden,
// and goes on from there when it is shown again, instead of racing through what it missed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { awaitScreen, freshMagazine, imageMismatch, keys, readScreen, sleep, waitFor } from './page.mjs';

const kIntroSeconds = 19.78;
const kHiddenMs = 4000;

// What a browser tells a page when its tab goes to the background or comes back.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function awaitCanvasSize(page, what, wanted, timeoutMs) {
  await waitFor(page, what, async () => {
    const shown = await readScreen(page);
    const size = shown ? `${shown.width}x${shown.height}` : 'none';
    return wanted(size) || `the canvas is ${size}`;
  }, timeoutMs);
}

test('a hidden tab holds the intro, which goes on from there when the tab is back', { timeout: 120000 }, async () => {
  const { page, close } = await freshMagazine();
  try {
    await awaitScreen(page, 'setup', 15000);
    // Sound Blaster at 10010 Hz: the intro plays.
    await keys(page, 'h');
    await sleep(300);
    await keys(page, 'b');
    await awaitCanvasSize(page, 'the intro', (size) => size === '320x200', 30000);
    const introStart = Date.now();
    await sleep(3000);
    await setHidden(page, true);
    const hiddenAt = Date.now();
    await sleep(300);
    const held = await readScreen(page);
    await sleep(kHiddenMs);
    assert.equal(imageMismatch(await readScreen(page), held), true, 'the intro went on in a hidden tab');
    await setHidden(page, false);
    const shownAt = Date.now();
    await awaitCanvasSize(page, 'the end of the intro', (size) => size !== '320x200', 60000);
    const left = (Date.now() - shownAt) / 1000;
    const played = (hiddenAt - introStart) / 1000;
    // Caught up in a burst, the intro would end some kHiddenMs early.
    assert.ok(left >= kIntroSeconds - played - 0.5,
      `the intro ended ${left.toFixed(2)} s after the tab came back, having played ${played.toFixed(2)} s before`);
    await awaitScreen(page, 'card', 30000);
  } finally {
    await close();
  }
});
