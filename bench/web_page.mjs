// The figures of the magazine's page in a headless Chromium: load to the first screen, the size of
// its JavaScript and WebAssembly, the intro's frames and their span, the processor time the
// browser's processes take idling on contents page 1 with the music playing, the renderer's peak
// memory, and a later start from the click on #start to contents page 1.
//   node bench/web_page.mjs SITE_DIR
// TL2_IDLE_SECONDS=N measures the idle screen for N seconds (default 10).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from '../web/serve.mjs';
import { awaitScreen, freshMagazine, keys, sleep, waitState } from '../tests/web/page.mjs';

const site = process.argv[2];
const idleSeconds = Number(process.env.TL2_IDLE_SECONDS ?? 10);
const kTicksPerSecond = 100;

function sizes() {
  let raw = 0, packed = 0;
  for (const name of readdirSync(site)) {
    if (!/\.(m?js|wasm)$/.test(name) || !statSync(join(site, name)).isFile()) continue;
    const bytes = readFileSync(join(site, name));
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, packed };
}

// Run in the page: each animation frame notes when the setup's text first shows, when contents
// page 1 is first shown in full, and every change of a 320x200 picture (the intro's frames),
// until window.tl2Watch.stop is set; a click on #start notes its time.
function watchHook() {
  const watch = { firstScreenMs: null, contentsMs: null, startMs: null, changes: [], stop: false };
  window.tl2Watch = watch;
  document.addEventListener('click', (event) => {
    if (event.target.closest?.('#start')) watch.startMs ??= performance.now();
  }, true);
  const is = (context, x, y, rgb) => {
    const [r, g, b] = context.getImageData(x, y, 1, 1).data;
    return ((r << 16) | (g << 8) | b) === rgb;
  };
  let last = null;
  const look = () => {
    if (watch.stop) return;
    const canvas = document.getElementById('screen');
    if (canvas && canvas.width > 0) {
      const context = canvas.getContext('2d');
      if (watch.firstScreenMs === null && canvas.width === 640 && canvas.height === 400 &&
          is(context, 3, 5, 0xaaaaaa)) {
        watch.firstScreenMs = performance.now();
      }
      if (watch.contentsMs === null && canvas.width === 640 && canvas.height === 480 &&
          is(context, 41, 132, 0xaa0000) && is(context, 44, 133, 0) && is(context, 540, 395, 0x51798e)) {
        watch.contentsMs = performance.now();
      }
      if (canvas.width === 320 && canvas.height === 200) {
        const data = new Uint32Array(context.getImageData(0, 0, 320, 200).data.buffer);
        let hash = 2166136261;
        for (let i = 0; i < data.length; i++) hash = Math.imul(hash ^ data[i], 16777619);
        if (hash !== last) watch.changes.push(performance.now());
        last = hash;
      } else {
        last = null;
      }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// The intro's frames among the changes of its picture: they come one at a time, 6 retraces
// apart; the fade to black after the last one changes the picture at every retrace. A frame
// shows until the next one or the fade begins.
const kBurstGapMs = 40, kBurstLength = 5;
function introFrames(changes) {
  const gaps = changes.slice(1).map((at, i) => at - changes[i]);
  let fade = changes.length;
  for (let i = 0; i + kBurstLength <= gaps.length; i++) {
    if (gaps.slice(i, i + kBurstLength).every((gap) => gap < kBurstGapMs)) {
      fade = i;
      break;
    }
  }
  const end = fade < changes.length ? changes[fade] : changes.at(-1);
  return { frames: fade, span: changes.length > 0 ? (end - changes[0]) / 1000 : 0 };
}

function peakMemoryMb(pid) {
  const found = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'latin1'));
  return found ? Number(found[1]) / 1024 : NaN;
}

function ticks(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'latin1').replace(/^.*\) /, '').split(' ');
  return Number(fields[11]) + Number(fields[12]);
}

// The browser's processes, the browser itself and all it started, by their role: {pid: role}.
function browserProcesses(rootPid) {
  const parents = {}, commands = {};
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      parents[entry] = readFileSync(`/proc/${entry}/stat`, 'latin1').replace(/^.*\) /, '').split(' ')[1];
      commands[entry] = readFileSync(`/proc/${entry}/cmdline`, 'latin1');
    } catch {
      // The process ended while it was looked at.
    }
  }
  const roles = { [rootPid]: 'browser' };
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of Object.entries(parents)) {
      if (roles[pid] || !roles[parent]) continue;
      const type = /--type=([\w-]+)/.exec(commands[pid])?.[1] ?? 'other';
      const sub = /--utility-sub-type=([\w.]+)/.exec(commands[pid])?.[1];
      roles[pid] = sub ? `${type} (${sub})` : type;
      grown = true;
    }
  }
  return roles;
}

async function idleCpu(rootPid) {
  const roles = browserProcesses(rootPid);
  const before = Object.fromEntries(Object.keys(roles).map((pid) => [pid, ticks(pid)]));
  await sleep(idleSeconds * 1000);
  const share = {};
  for (const [pid, role] of Object.entries(roles)) {
    let used = 0;
    try {
      used = ticks(pid) - before[pid];
    } catch {
      continue;
    }
    share[role] = (share[role] ?? 0) + (100 * used) / kTicksPerSecond / idleSeconds;
  }
  return share;
}

async function reportIdle(browser, what) {
  const share = await idleCpu(browser.process().pid);
  const total = Object.values(share).reduce((a, b) => a + b, 0);
  console.log(`idle on contents page 1 ${what}, over ${idleSeconds} s (renderer target 3%):`);
  for (const [role, percent] of Object.entries(share).sort((a, b) => b[1] - a[1])) {
    if (percent > 0) console.log(`  ${role.padEnd(40)} ${percent.toFixed(2)}% of a core`);
  }
  console.log(`  ${'all of the browser'.padEnd(40)} ${total.toFixed(2)}%`);
}

const { server, url } = await serve(site);
process.env.TL2_SITE_URL = url;
const { raw, packed } = sizes();
console.log(`JavaScript and WebAssembly: ${(raw / 1e6).toFixed(2)} MB raw, ${(packed / 1e3).toFixed(0)} KB gzip (targets 1.5 MB, 600 KB)`);

const { browser, page, close } = await freshMagazine({ hooks: [watchHook], url });
try {
  await awaitScreen(page, 'setup', 15000);
  const first = await page.evaluate(() => window.tl2Watch.firstScreenMs);
  console.log(`load to the setup screen: ${first.toFixed(0)} ms after navigation (target 1 s)`);
  // Sound Blaster at 10010 Hz: the intro, the card screen, contents page 1 with the music.
  await keys(page, 'h');
  await sleep(300);
  await keys(page, 'b');
  await awaitScreen(page, 'card', 60000);
  const intro = introFrames(await page.evaluate(() => window.tl2Watch.changes));
  if (intro.frames > 1) {
    console.log(`intro: ${intro.frames} frames in ${intro.span.toFixed(2)} s, from the first to the fade ` +
      `(231 frames in 19.78 s: off by ${(100 * (intro.span / 19.78 - 1)).toFixed(1)}%)`);
  } else {
    console.log('intro: no 320x200 pictures were seen');
  }
  await keys(page, 'c');
  await awaitScreen(page, 'contents', 20000);
  await page.evaluate(() => { window.tl2Watch.stop = true; });
  await sleep(2000);
  await reportIdle(browser, 'with the music');
  // F2 stops the music: what is left is the program waiting at its prompt.
  await keys(page, 'F2');
  await sleep(2000);
  await reportIdle(browser, 'with the music off (F2)');
  await keys(page, 'F2');
  const roles = browserProcesses(browser.process().pid);
  const renderers = Object.keys(roles).filter((pid) => roles[pid] === 'renderer');
  const peak = Math.max(...renderers.map(peakMemoryMb));
  console.log(`peak memory (VmHWM) of the page's renderer: ${peak.toFixed(1)} MB`);

  // A later start: Esc saves the configuration, a reload waits for a click on #start.
  await keys(page, 'Esc');
  await waitState(page, 'ended', 15000);
  await page.reload({ waitUntil: 'load' });
  await waitState(page, 'waiting', 15000);
  await page.click('#start');
  await awaitScreen(page, 'contents', 20000);
  const later = await page.evaluate(() => window.tl2Watch);
  console.log(`later start, the click on #start to contents page 1: ${((later.contentsMs - later.startMs) / 1000).toFixed(2)} s`);
} finally {
  await close();
  server.close();
}
