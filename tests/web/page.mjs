// What the browser cases share: a headless Chromium on a fresh profile, the magazine's page, its
// canvas read back pixel for pixel, keys and clicks in the magazine's own coordinates, and the
// runner's shots of the same screens to compare against.
//   TL2_SITE_URL   the served site (run.sh starts the server)
//   TL2KIT         the kit, for the runner's shots and the demo's files
//   TL2_CHROMIUM   the browser (default /usr/bin/chromium)
//   TL2_WEB_SHOTS  a folder that keeps the page's last screen of each failed wait
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { readPng } from './png.mjs';

export const kit = process.env.TL2KIT;
const chromium = process.env.TL2_CHROMIUM ?? '/usr/bin/chromium';
const keptShots = process.env.TL2_WEB_SHOTS;
const kPoll = 100;

// Colours the magazine fixes on its screens.
export const red = 'aa0000', black = '000000', text = '51798e';

// Screens by the pixels that tell them apart: "x,y,rrggbb" at the mode's own resolution.
export const screens = {
  setup: { width: 640, height: 400, probes: ['3,5,aaaaaa', '3,8,aaaaaa'] },
  card: { width: 640, height: 480, probes: [`300,152,${red}`, `300,153,${red}`, `90,300,${red}`, `93,300,${black}`] },
  // Contents page 1: the first "=" of the headline lit in its rows 132 and 135 only; no rectangle.
  contents: {
    width: 640, height: 480,
    probes: [`41,132,${red}`, `46,132,${red}`, `44,135,${red}`, `44,133,${black}`, `40,132,${black}`,
      `47,135,${black}`, `39,158,${black}`, `540,395,${text}`],
  },
};

const madeDirs = [];
process.on('exit', () => {
  for (const dir of madeDirs) rmSync(dir, { recursive: true, force: true });
});

// A new folder under the system's temporary one, removed when the process ends.
export function tempDir(name) {
  const dir = mkdtempSync(join(tmpdir(), `tl2-web-${name}-`));
  madeDirs.push(dir);
  return dir;
}

let demo = null;
// The demo magazine's files, made once per process.
export function demoFolder() {
  if (demo === null) {
    demo = tempDir('demo');
    execFileSync(kit, ['demo', demo], { stdio: 'ignore' });
  }
  return demo;
}

export function demoFile(name) {
  return join(demoFolder(), name);
}

// Runs `tl2kit play` on SCRIPT in a copy of the demo folder, the files of `replace` ({name: path})
// put over it first. Returns the folder, where the shots and any saved files are.
export function runnerRun(script, { replace = {}, flags = [] } = {}) {
  const dir = tempDir('play');
  cpSync(demoFolder(), dir, { recursive: true });
  for (const [name, path] of Object.entries(replace)) cpSync(path, join(dir, name));
  writeFileSync(join(dir, 'case.tl2'), script.trim().split('\n').map((l) => l.trim()).join('\n') + '\n');
  const run = spawnSync(kit, ['play', 'case.tl2', '--shots', '.', ...flags], { cwd: dir, encoding: 'latin1' });
  if (run.status !== 0 && run.status !== 124) {
    throw new Error(`tl2kit play exited with ${run.status}: ${run.stderr}`);
  }
  return dir;
}

export function runnerShot(script, name, options) {
  return readPng(join(runnerRun(script, options), name));
}

// One browser on its own profile folder; `profile` reuses a folder for a later start.
export async function openBrowser({ profile = tempDir('profile') } = {}) {
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--window-size=1024,768'],
  });
  return { browser, profile };
}

// A page of the site with `hooks` (functions) run before the page's own scripts; `errors`
// collects what the page threw or logged as an error, to explain a failure.
export async function openPage(browser, { hooks = [], url = process.env.TL2_SITE_URL } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  page.on('console', (message) => {
    // A browser asks for a site's icon by itself; a site need not have one.
    if (message.type() === 'error' && !/\/favicon\.ico$/.test(message.location()?.url ?? '')) {
      page.errors.push(message.text());
    }
  });
  for (const hook of hooks) await page.evaluateOnNewDocument(hook);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// A fresh profile and the page on it, the browser closed by `close`.
export async function freshMagazine(options = {}) {
  const { browser, profile } = await openBrowser(options);
  const page = await openPage(browser, options);
  return { browser, page, profile, close: () => closeBrowser(browser, profile, options.profile) };
}

export async function closeBrowser(browser, profile, keepProfile) {
  await browser.close();
  if (keepProfile === undefined) rmSync(profile, { recursive: true, force: true });
}

export async function pageState(page) {
  return page.evaluate(() => (window.tl2 ? { state: window.tl2.state, exitCode: window.tl2.exitCode } : null));
}

export async function waitFor(page, what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await test();
    } catch (e) {
      // The page reloads itself when it takes a reader's own file: ask the new page.
      if (!/context was destroyed|navigation/i.test(e.message)) throw e;
      last = `the page was loading again (${e.message})`;
    }
    if (last === true) return;
    if (Date.now() > end) {
      throw new Error(`${what} not reached in ${timeoutMs} ms: ${last}` +
        `; page state ${JSON.stringify(await pageState(page))}${errorsOf(page)}`);
    }
    await sleep(kPoll);
  }
}

export async function waitState(page, state, timeoutMs = 10000) {
  await waitFor(page, `state '${state}'`, async () => {
    const now = await pageState(page);
    return now?.state === state || `state is ${JSON.stringify(now)}`;
  }, timeoutMs);
}

function errorsOf(page) {
  return page.errors.length > 0 ? `; page errors: ${page.errors.slice(0, 5).join(' | ')}` : '';
}

export function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

// The canvas's pixels as {width, height, data} (RGBA), or null when there is no #screen.
export async function readScreen(page) {
  const got = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    if (!canvas || canvas.width === 0 || canvas.height === 0) return null;
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { width: canvas.width, height: canvas.height, data: btoa(binary) };
  });
  if (got === null) return null;
  return { width: got.width, height: got.height, data: new Uint8ClampedArray(Buffer.from(got.data, 'base64')) };
}

export function pixel(image, x, y) {
  const at = (y * image.width + x) * 4;
  return [0, 1, 2].map((i) => image.data[at + i].toString(16).padStart(2, '0')).join('');
}

// Why `image` is not the screen {width, height, probes}, or true when it is.
export function probeMismatch(image, { width, height, probes }) {
  if (image === null) return 'no #screen canvas';
  if (image.width !== width || image.height !== height) return `canvas is ${image.width}x${image.height}`;
  const wrong = probes.map((p) => p.split(',')).filter(([x, y, rgb]) => pixel(image, +x, +y) !== rgb)
    .map(([x, y, rgb]) => `(${x},${y}) is ${pixel(image, +x, +y)}, not ${rgb}`);
  return wrong.length === 0 ? true : wrong.join(', ');
}

// Why `image` differs from `expected` (an image of the same layout), or true when it equals it.
export function imageMismatch(image, expected) {
  if (image === null) return 'no #screen canvas';
  if (image.width !== expected.width || image.height !== expected.height) {
    return `canvas is ${image.width}x${image.height}, the shot ${expected.width}x${expected.height}`;
  }
  let count = 0, first = null;
  for (let i = 0; i < image.data.length; i += 4) {
    if (image.data[i] !== expected.data[i] || image.data[i + 1] !== expected.data[i + 1] ||
        image.data[i + 2] !== expected.data[i + 2]) {
      count++;
      first ??= i / 4;
    }
  }
  if (count === 0) return true;
  const x = first % image.width, y = Math.floor(first / image.width);
  return `${count} pixels differ, the first (${x},${y}) ${pixel(image, x, y)} against ${pixel(expected, x, y)}`;
}

async function keepShot(page, name) {
  if (!keptShots) return;
  mkdirSync(keptShots, { recursive: true });
  await page.screenshot({ path: join(keptShots, `${name.replace(/[^\w-]+/g, '_')}.png`) }).catch(() => {});
}

// Waits until the canvas shows `screen` (a name of `screens` or {width, height, probes}).
export async function awaitScreen(page, screen, timeoutMs = 20000) {
  const wanted = typeof screen === 'string' ? screens[screen] : screen;
  const name = typeof screen === 'string' ? screen : 'screen';
  try {
    await waitFor(page, `the ${name} screen`, async () => probeMismatch(await readScreen(page), wanted), timeoutMs);
  } catch (error) {
    await keepShot(page, name);
    throw error;
  }
}

// Waits until the canvas equals `expected` pixel for pixel.
export async function awaitImage(page, expected, what, timeoutMs = 20000) {
  try {
    await waitFor(page, what, async () => imageMismatch(await readScreen(page), expected), timeoutMs);
  } catch (error) {
    await keepShot(page, what);
    throw error;
  }
}

const kKeyNames = {
  Esc: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight',
  PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete',
};

// Keys by the runner's names (Enter, Esc, Up, PgDn, F1, Space, or one character), 80 ms apart.
export async function keys(page, ...names) {
  for (const name of names) {
    await page.keyboard.press(kKeyNames[name] ?? name);
    await sleep(80);
  }
}

// Where the magazine's point (x, y) of the canvas is on the page.
async function pagePoint(page, x, y) {
  return page.evaluate((mx, my) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { x: box.left + (mx + 0.5) * box.width / canvas.width, y: box.top + (my + 0.5) * box.height / canvas.height };
  }, x, y);
}

export async function moveTo(page, x, y) {
  const at = await pagePoint(page, x, y);
  await page.mouse.move(at.x, at.y, { steps: 4 });
  await sleep(80);
}

export async function clickAt(page, x, y) {
  await moveTo(page, x, y);
  await page.mouse.down();
  await sleep(80);
  await page.mouse.up();
  await sleep(80);
}

// The first start without sound, from the page's load to contents page 1: "No sound", the
// message's key, card c.
export async function startWithoutSound(page) {
  await awaitScreen(page, 'setup', 15000);
  await keys(page, 'p');
  await sleep(300);
  await keys(page, 'x');
  await awaitScreen(page, 'card', 20000);
  await keys(page, 'c');
  await awaitScreen(page, 'contents', 20000);
}

// The same start as a runner script, before the keys of a case.
export const runnerStartWithoutSound = `
  wait 500
  type p
  wait 300
  type x
  wait 5000
  type c
  wait 6000`;

// Whether the element `selector` is there and shown.
export async function isShown(page, selector) {
  return page.evaluate((wanted) => {
    const element = document.querySelector(wanted);
    return element !== null && !element.hidden && element.getClientRects().length > 0;
  }, selector);
}

// The text of the page's #message, or '' when it shows none.
export async function message(page) {
  return page.evaluate(() => {
    const shown = document.getElementById('message');
    if (!shown) return '';
    const style = getComputedStyle(shown);
    return style.display === 'none' || style.visibility === 'hidden' || shown.hidden ? '' : shown.textContent.trim();
  });
}

export async function awaitMessage(page, pattern, timeoutMs = 10000) {
  await waitFor(page, `a #message matching ${pattern}`, async () => {
    const shown = await message(page);
    return pattern.test(shown) || `#message is '${shown}'`;
  }, timeoutMs);
}

// The files offered in #downloads: [{name, bytes}].
export async function downloads(page) {
  const found = await page.evaluate(async () => {
    const links = [...document.querySelectorAll('#downloads a[download]')];
    return Promise.all(links.map(async (link) => {
      const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
      let binary = '';
      for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return { name: link.getAttribute('download') || link.textContent.trim(), data: btoa(binary) };
    }));
  });
  return found.map(({ name, data }) => ({ name, bytes: Buffer.from(data, 'base64') }));
}

// Run in the page before its scripts: every node connected to an AudioContext's destination is
// also connected to an analyser, and the absolute sample values reaching it are summed in
// window.tl2AudioTap.sum (sampled every 20 ms, so a fraction of what played).
export function audioTapHook() {
  const tap = { sum: 0, peak: 0, contexts: 0, running: 0 };
  window.tl2AudioTap = tap;
  const analysers = new Map();
  const analyserOf = (context) => {
    if (!analysers.has(context)) {
      const analyser = context.createAnalyser();
      analyser.fftSize = 2048;
      const samples = new Float32Array(analyser.fftSize);
      analysers.set(context, analyser);
      tap.contexts++;
      setInterval(() => {
        if (context.state !== 'running') return;
        analyser.getFloatTimeDomainData(samples);
        for (const s of samples) {
          tap.sum += Math.abs(s);
          if (Math.abs(s) > tap.peak) tap.peak = Math.abs(s);
        }
      }, 20);
    }
    return analysers.get(context);
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) connect.call(this, analyserOf(target.context));
    return result;
  };
}

// Run in the page before its scripts: IndexedDB refuses to open, as in a browser whose storage
// the reader has switched off.
export function denyStorageHook() {
  const refuse = function () {
    const request = new EventTarget();
    Object.assign(request, { readyState: 'done', result: undefined, onerror: null, onsuccess: null, onupgradeneeded: null, onblocked: null });
    request.error = new DOMException('storage denied', 'SecurityError');
    request.addEventListener('error', (event) => request.onerror?.(event));
    setTimeout(() => request.dispatchEvent(new Event('error')), 0);
    return request;
  };
  Object.defineProperty(IDBFactory.prototype, 'open', { value: refuse, configurable: true });
}
