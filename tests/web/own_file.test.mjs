// A reader's own content file through #own-file, and the inputs the page must refuse or survive.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  awaitImage, awaitMessage, demoFile, denyStorageHook, freshMagazine, imageMismatch,
  readScreen, runnerShot, runnerStartWithoutSound, sleep, startWithoutSound, tempDir, waitFor,
  waitState,
} from './page.mjs';

// The interface picture's first 16 pixels, runs of one in the demo, get another colour: contents
// page 1 then differs from the demo's in its top left corner.
const kInterfacePicture = 1141764, kPcxHeader = 128;

// A file named `name` with `bytes` in a folder of its own, as a reader would pick it.
function ownFile(name, bytes) {
  const path = join(tempDir('own'), name);
  writeFileSync(path, bytes);
  return path;
}

function modifiedMagazine() {
  const bytes = Buffer.from(readFileSync(demoFile('tl#2.exe')));
  for (let i = 0; i < 16; i++) bytes[kInterfacePicture + kPcxHeader + 1 + 2 * i] = 0x0e;
  return ownFile('tl#2.exe', bytes);
}

async function pick(page, ...paths) {
  const input = await page.$('#own-file');
  assert.ok(input, 'no #own-file input');
  await input.uploadFile(...paths);
}

const contentsScript = `${runnerStartWithoutSound}\nshot contents.png`;

test('a reader\'s own content file is the one the magazine shows', { timeout: 90000 }, async () => {
  const own = modifiedMagazine();
  const expected = runnerShot(contentsScript, 'contents.png', { replace: { 'tl#2.exe': own } });
  assert.notEqual(imageMismatch(expected, runnerShot(contentsScript, 'contents.png')), true,
    'the modified file shows as the demo does');
  const { page, close } = await freshMagazine();
  try {
    await pick(page, own, demoFile('tl#2_1.mod'), demoFile('tl#2_2.mod'));
    await sleep(1000);
    await waitState(page, 'running', 15000);
    await startWithoutSound(page);
    await awaitImage(page, expected, 'contents page 1 of the own file');
  } finally {
    await close();
  }
});

const demoContents = () => runnerShot(contentsScript, 'contents.png');

// Bad input: each gets a clear #message and the demo still starts and reaches contents page 1.
const badInputs = [
  { name: 'a file that is no magazine', files: () => [ownFile('tl#2.exe', 'not a magazine\n')] },
  {
    name: 'a damaged content file, cut short',
    files: () => [ownFile('tl#2.exe', readFileSync(demoFile('tl#2.exe')).subarray(0, 1000000))],
  },
  // The page may refuse these and keep the demo, or take the file and tell the music is silent.
  { name: 'a content file without its modules', files: () => [modifiedMagazine()], ownOrDemo: true },
  {
    name: 'a module that is no module',
    files: () => [modifiedMagazine(), ownFile('tl#2_1.mod', Buffer.alloc(4000, 0x55))],
    ownOrDemo: true,
  },
  { name: 'storage denied', hooks: [denyStorageHook] },
];

for (const bad of badInputs) {
  test(`${bad.name}: a clear message, and the magazine goes on`, { timeout: 90000 }, async () => {
    const { page, close } = await freshMagazine({ hooks: bad.hooks ?? [] });
    try {
      if (bad.files) await pick(page, ...bad.files());
      await awaitMessage(page, /\S/, 10000);
      await waitState(page, 'running', 15000);
      await startWithoutSound(page);
      const expected = [demoContents()];
      if (bad.ownOrDemo) {
        expected.push(runnerShot(contentsScript, 'contents.png', { replace: { 'tl#2.exe': modifiedMagazine() } }));
      }
      await waitFor(page, 'contents page 1 of the demo or the own file', async () => {
        const shown = await readScreen(page);
        const mismatches = expected.map((image) => imageMismatch(shown, image));
        return mismatches.includes(true) || mismatches.join('; ');
      }, 10000);
      assert.deepEqual(page.errors, []);
    } finally {
      await close();
    }
  });
}
