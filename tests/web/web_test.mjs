// The browser build played in a real headless Chromium on a phone's screen with touch.
//   node tests/web/web_test.mjs [--build DIR] [--shots DIR] [--desktop BINARY]
// (defaults: build/web, build/web-test, no desktop check). Each step leaves a picture in the
// shots folder and checks that it shows the game, not a blank page:
//   load    the page loads and the game draws, with no error in the console
//   start   a tap on the home screen starts the first race
//   leap    the lesson before the first wall: a hold up to the angle and a release clear it
//   back    the browser's back pauses the race under the quit dialog, Escape closes it; a
//           page put behind another is the player gone, and back in front the player is back
//   finish  with ?autoplay=1 the autopilot finishes the race through the real pointer
//   reload  after a reload the saved record (?profile=1) is at level 2, and the home says so
//   save    (with --desktop) the web save and the desktop game's save of the same record
//           decode to the same text on both sides
// It prints the frame rate measured in the page and the time from navigation to the first frame.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const buildDir = path.resolve(option('--build', path.join(root, 'build/web')));
const shotsDir = path.resolve(option('--shots', path.join(root, 'build/web-test')));
const desktop = option('--desktop', '');
const chromium = process.env.LR_CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(shotsDir, { recursive: true });

let failures = 0;
const fail = (what) => { failures++; console.log(`FAIL: ${what}`); };
const check = (ok, what) => { if (ok) console.log(`ok: ${what}`); else fail(what); return ok; };

// --- a local server for the build folder ------------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const rel = decodeURIComponent(new URL(req.url, 'http://page').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.join(buildDir, rel);
  if (!file.startsWith(buildDir + path.sep)) { res.writeHead(403); res.end(); return; }
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    res.end(data);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
});
const page = await browser.newPage();
await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
const consoleErrors = [];
let logLines = [];
page.on('console', (m) => {
  logLines.push(m.text());
  if (m.type() === 'error') consoleErrors.push(m.text());
});
page.on('pageerror', (e) => consoleErrors.push(`page error: ${e.message}`));

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitFor(what, seconds, test) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const v = await test().catch(() => undefined);
    if (v) return v;
    await sleep(100);
  }
  fail(`${what} (not within ${seconds} s)`);
  return undefined;
}
const race = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._lr_web_race())));
const frames = () => page.evaluate(() => Module.lrFrames || 0);

// A picture of the page; it must show the game: many colours, not one flat fill. (Measured in
// the game's own page: a second tab in front would hide it, and a hidden page draws nothing.)
async function shot(name) {
  const file = path.join(shotsDir, `${name}.png`);
  const png = await page.screenshot({ path: file });
  const stats = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const colours = new Set();
    let sum = 0, sum2 = 0, n = 0;
    for (let y = 0; y < img.height; y += 8)
      for (let x = 0; x < img.width; x += 8) {
        const i = (y * img.width + x) * 4;
        colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3);
        const l = 0.3 * d[i] + 0.59 * d[i + 1] + 0.11 * d[i + 2];
        sum += l; sum2 += l * l; n++;
      }
    return { colours: colours.size, spread: Math.sqrt(Math.max(0, sum2 / n - (sum / n) ** 2)) };
  }, Buffer.from(png).toString('base64'));
  check(stats.colours > 60 && stats.spread > 12,
        `${name}: the picture shows the game (${stats.colours} colours, brightness spread ${stats.spread.toFixed(1)}) -> ${file}`);
}

async function open(query) {
  logLines = [];
  await page.goto(base + query, { waitUntil: 'load' });
}

// --- load -----------------------------------------------------------------------------------
await open('?seed=7');
const first = await waitFor('the game draws its first frames', 60, async () => (await frames()) > 20);
const firstFrameMs = await page.evaluate(() => Module.lrFirstFrameMs);
if (first) await shot('1-load');
check(consoleErrors.length === 0, `no console error while loading${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);

// --- start: a tap ---------------------------------------------------------------------------
await sleep(1500); // the home screen's buttons come in
await page.touchscreen.tap(270, 700);
if (await waitFor('a tap starts the race', 20, async () => (await race()).playing)) await shot('2-start');

// --- leap: hold up to the lesson's angle, release ---------------------------------------------
const lesson = await waitFor('the lesson holds the field before the first wall', 60, async () => (await race()).frozen);
if (lesson) {
  await page.touchscreen.touchStart(270, 700);
  const aimed = await waitFor('holding sweeps the aim up to the angle', 10, async () => (await race()).angle >= 60);
  if (aimed) await shot('3-aim');
  await page.touchscreen.touchEnd();
  const r0 = await race();
  const cleared = await waitFor('the runner leaps past the first wall', 20, async () => {
    const r = await race();
    return r.x > r0.firstX + 6 && r.state !== 3 /* falling */ ? r : undefined;
  });
  if (cleared) {
    check(cleared.fails === 0, `the first wall is cleared, not hit (fails ${cleared.fails})`);
    await shot('4-leap');
  }
}
// --- back and away: the browser's back asks whether to quit; a hidden page is the player gone ---
if (lesson && (await race()).playing) {
  const logged = (text) => logLines.some((l) => l.includes(text));
  await page.evaluate(() => history.back());
  if (await waitFor('the browser\'s back pauses the race under a dialog', 10, async () => logged('[Race] paused (a dialog is over it)'))) {
    await sleep(500);
    await shot('4b-back');
    await page.keyboard.press('Escape');
    await waitFor('Escape closes the dialog and the race goes on', 10, async () => logged('[Race] resumed'));
  }
  const other = await browser.newPage(); // in front of the game: its page is hidden
  await waitFor('a hidden page is the player gone', 10, async () => logged('the player has left'));
  await other.close();
  await page.bringToFront();
  await waitFor('the player is back with the page', 10, async () => logged('the player is back'));
}
check(consoleErrors.length === 0, `no console error while racing${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);

// --- finish: the autopilot races through the real pointer -----------------------------------
await open('?autoplay=1&seed=7');
const racing = await waitFor('the autopilot starts the race', 60, async () => (await race()).playing);
let fps = 0;
if (racing) {
  const f0 = await frames(), t0 = Date.now();
  await sleep(8000);
  fps = ((await frames()) - f0) / ((Date.now() - t0) / 1000);
  await waitFor('the autopilot finishes the race and the game writes the save', 300,
                () => page.evaluate(() => Module.lrEnded));
  check((await page.evaluate(() => Module.lrEnded)) === 'quit', 'the run ends as the autopilot asks, not by an error');
  await waitFor('the save reaches the browser storage', 20, () => page.evaluate(() => !Module.lrSyncing && Module.lrSyncs > 0));
  await sleep(500);
  await shot('5-finish');
  const loop = logLines.find((l) => l.includes('[Page]') && l.includes('frames per second'));
  if (loop) console.log(`the page's frame loop: ${loop.replace(/^.*\[Page\] /, '')}`);
}

// --- reload: the save lasts --------------------------------------------------------------------
async function profileText() {
  await open('?profile=1');
  await waitFor('the saved record is printed', 60, async () => logLines.some((l) => l.trim().startsWith('{')));
  return logLines.find((l) => l.trim().startsWith('{')) || '{}';
}
const webText = await profileText();
const webRecord = JSON.parse(webText);
check(webRecord.level === 2, `after a reload the save holds level 2 (level ${webRecord.level})`);
const saveBytes = Buffer.from(await page.evaluate(() => {
  const b = Module.FS.readFile('/data/save.dat');
  let s = '';
  for (const c of b) s += String.fromCharCode(c);
  return btoa(s);
}), 'base64');
await open('?seed=7');
if (await waitFor('the game comes back after the reload', 60, async () => (await frames()) > 20)) {
  check((await race()).level === 2, 'the home screen is at level 2');
  await sleep(1500);
  await shot('6-reload');
}

// --- save: the same record on both sides -------------------------------------------------------
if (desktop) {
  const decode = (dir) => {
    const r = spawnSync(desktop, ['profile', '--data-dir', dir], { encoding: 'utf8', env: { ...process.env, ALSOFT_DRIVERS: 'null' } });
    return (r.stdout || '').split('\n').find((l) => l.trim().startsWith('{')) || `(exit ${r.status}: ${r.stderr})`;
  };
  const webDir = fs.mkdtempSync(path.join(os.tmpdir(), 'lr-web-save-'));
  fs.writeFileSync(path.join(webDir, 'save.dat'), saveBytes);
  const desktopOfWeb = decode(webDir);
  check(desktopOfWeb === webText.trim(), `the web save decodes on the desktop to the same text\n  web:     ${webText.trim()}\n  desktop: ${desktopOfWeb}`);

  const deskDir = fs.mkdtempSync(path.join(os.tmpdir(), 'lr-desktop-save-'));
  const run = spawnSync(desktop, ['--headless', '--autoplay', '--races', '2', '--seed', '3', '--data-dir', deskDir],
                        { encoding: 'utf8', env: { ...process.env, ALSOFT_DRIVERS: 'null' } });
  if (check(run.status === 0, 'the desktop game finishes two races headless')) {
    const deskText = decode(deskDir);
    const bytes = fs.readFileSync(path.join(deskDir, 'save.dat'));
    await page.evaluate(async (b64) => {
      const s = atob(b64);
      const b = new Uint8Array(s.length);
      for (let i = 0; i < s.length; i++) b[i] = s.charCodeAt(i);
      Module.FS.writeFile('/data/save.dat', b);
      await new Promise((resolve) => Module.FS.syncfs(false, resolve));
    }, bytes.toString('base64'));
    const webOfDesktop = (await profileText()).trim();
    check(webOfDesktop === deskText && JSON.parse(deskText).level === 3,
          `the desktop save decodes in the page to the same text\n  desktop: ${deskText}\n  web:     ${webOfDesktop}`);
  }
  fs.rmSync(webDir, { recursive: true, force: true });
  fs.rmSync(deskDir, { recursive: true, force: true });
}
check(consoleErrors.length === 0, `no console error in the whole run${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);

// --- figures -----------------------------------------------------------------------------------
const gz = ['leapriders.js', 'leapriders.wasm', 'leapriders.data', 'index.html']
  .map((f) => zlib.gzipSync(fs.readFileSync(path.join(buildDir, f)), { level: 9 }).length)
  .reduce((a, b) => a + b, 0);
console.log(`figures: first frame ${firstFrameMs ? (firstFrameMs / 1000).toFixed(2) : '?'} s after navigation; ` +
            `race ${fps.toFixed(1)} fps in the page (540x960, swiftshader); download ${(gz / 1e6).toFixed(2)} MB gzip`);

await browser.close();
server.close();
console.log(failures ? `web test: ${failures} check(s) failed` : 'web test: everything passed');
process.exit(failures ? 1 : 0);
