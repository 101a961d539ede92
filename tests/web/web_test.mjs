// The browser build played in a real headless Chromium on a phone's screen with touch.
//   node tests/web/web_test.mjs [--build DIR] [--shots DIR] [--desktop BINARY]
// (defaults: build/web, build/web-test, no desktop check). Each step leaves a picture in the
// shots folder and checks that it shows the game, not a blank page:
//   back while loading  back before the game's first frame leaves the page (a throttled load)
//   load    the page loads and the game draws, with no error in the console
//   start   a tap on the home screen starts the first race
//   leap    the lesson before the first wall: a hold up to the angle and a release clear it
//   back    the browser's back pauses the race under the quit dialog, Escape closes it; a
//           page put behind another is the player gone, and back in front the player is back;
//           that other page, the game's too, says the game is open elsewhere and runs nothing
//   quit    QUIT in that dialog ends the game: the page says so over the last picture once the
//           save and the events are in the browser storage, and a tap starts the game again
//           with both kept; QUIT on its home screen keeps that screen's events too, and back
//           then leaves the page
//   finish  with ?autoplay=1 the autopilot finishes the race through the real pointer
//   killed  (a page of its own) the storage holds a race's last events before the next race,
//           with no hide and no quit: a tab killed then finds them, and the save, on reload
//   reload  after a reload the saved record (?profile=1) is at level 2, and the home says so
//   sizes   the canvas follows the screen to a small phone (360x740) and to landscape (960x540),
//           where a tap starts the race, and keeps inside a notched phone's safe area (390x844
//           upright and turned)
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
// Each step's start, with the seconds since the run began (the test must stay lean on CI).
const began = Date.now();
const step = (name) => console.log(`-- ${name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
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
const race = (p = page) => p.evaluate(() => JSON.parse(Module.UTF8ToString(Module._lr_web_race())));
const frames = () => page.evaluate(() => Module.lrFrames || 0);
// A file of the data folder as the page sees it now (base64; '' when missing), or as the
// browser's storage holds it (IndexedDB, where the page's data folder is kept).
const dataFile = (name, p = page) => p.evaluate((file) => {
  try {
    const b = Module.FS.readFile('/data/' + file);
    let s = '';
    for (const c of b) s += String.fromCharCode(c);
    return btoa(s);
  } catch (e) { return ''; }
}, name);
const storedFile = (name, p = page) => p.evaluate((file) => new Promise((resolve) => {
  const open = indexedDB.open('/data');
  open.onerror = () => resolve('');
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(''); return; }
    const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/data/' + file);
    get.onerror = () => { db.close(); resolve(''); };
    get.onsuccess = () => {
      db.close();
      const b = get.result && get.result.contents;
      if (!b) { resolve(''); return; }
      let s = '';
      for (const c of new Uint8Array(b)) s += String.fromCharCode(c);
      resolve(btoa(s));
    };
  };
}), name);
const text = (b64) => Buffer.from(b64, 'base64').toString('utf8');
// The analytics events of an events.jsonl, by name.
const eventNames = (b64) => text(b64).split('\n').filter((l) => l.trim()).map((l) => {
  try { const j = JSON.parse(l); return j.channel === 'analytics' ? j.name : ''; } catch (e) { return `(not JSON: ${l})`; }
}).filter((n) => n);
// The page's end: its card's words once shown, else undefined.
const endCard = (p = page) => p.evaluate(() => {
  const e = document.getElementById('ended');
  return e && getComputedStyle(e).display !== 'none' ? e.innerText.replace(/\s+/g, ' ').trim() : undefined;
});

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

// --- back while loading: the page is left, as a phone's back leaves an app still opening --------
step('back while loading');
await page.goto('about:blank');
const net = await page.target().createCDPSession();
await net.send('Network.enable');
await net.send('Network.emulateNetworkConditions',
               { offline: false, latency: 100, downloadThroughput: 64 * 1024, uploadThroughput: 64 * 1024 });
await page.goto(base + '?seed=7', { waitUntil: 'domcontentloaded' });
await sleep(300);
if (check(!(await page.evaluate(() => Module.lrFirstFrameMs).catch(() => 0)), 'the game is still loading')) {
  await page.evaluate(() => history.back()).catch(() => {});
  await waitFor('back while loading leaves the page', 20, async () => page.url() === 'about:blank');
}
await net.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
await net.detach();

// --- load -----------------------------------------------------------------------------------
step('load');
await open('?seed=7');
const first = await waitFor('the game draws its first frames', 60, async () => (await frames()) > 20);
const firstFrameMs = await page.evaluate(() => Module.lrFirstFrameMs);
if (first) await shot('1-load');
check(consoleErrors.length === 0, `no console error while loading${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);

// --- start: a tap ---------------------------------------------------------------------------
step('start');
await sleep(1500); // the home screen's buttons come in
await page.touchscreen.tap(270, 700);
if (await waitFor('a tap starts the race', 20, async () => (await race()).playing)) await shot('2-start');

// --- leap: hold up to the lesson's angle, release ---------------------------------------------
step('leap');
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
step('back');
if (lesson && (await race()).playing) {
  const logged = (text) => logLines.some((l) => l.includes(text));
  await page.evaluate(() => history.back());
  if (await waitFor('the browser\'s back pauses the race under a dialog', 10, async () => logged('[Race] paused (a dialog is over it)'))) {
    await sleep(500);
    await shot('4b-back');
    await page.keyboard.press('Escape');
    await waitFor('Escape closes the dialog and the race goes on', 10, async () => logged('[Race] resumed'));
  }
  // In front of the game, hiding it: the game a second time, which must not run on the same data.
  const other = await browser.newPage();
  await waitFor('a hidden page is the player gone', 10, async () => logged('the player has left'));
  await other.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  await other.goto(base + '?seed=7', { waitUntil: 'load' });
  const busy = await waitFor('a second tab says the game is open in another', 20, () => endCard(other));
  if (busy) {
    check(/ALREADY PLAYING/.test(busy) && /another tab/.test(busy), `a second tab does not start a second game ("${busy}")`);
    await sleep(1000);
    check(!(await other.evaluate(() => Module.lrFrames)) && !(await other.evaluate(() => !!Module.FS)),
          'the second tab runs no frame and opens no data folder');
  }
  await other.close();
  await page.bringToFront();
  await waitFor('the player is back with the page', 10, async () => logged('the player is back'));

  // --- quit: the dialog's QUIT ends the game; the page says so, and a tap plays again -----------
  step('quit');
  await page.evaluate(() => history.back());
  if (await waitFor('back asks again whether to quit', 10, async () => logLines.filter((l) => l.includes('[Race] paused (a dialog is over it)')).length >= 2)) {
    await sleep(500); // the dialog's buttons come in
    await page.touchscreen.tap(370, 592); // QUIT, beside PLAY ON (4b-back.png)
    const card = await waitFor('the page shows the game\'s end', 20, () => endCard());
    if (card) {
      check(/THANKS FOR PLAYING/.test(card) && /progress is saved/.test(card) && /TAP TO PLAY AGAIN/.test(card),
            `the end says thanks, that the progress is kept, and how to play again ("${card}")`);
      check((await page.evaluate(() => Module.lrEnded)) === 'quit', 'the game ended by its quit, not by an error');
      const f = await frames();
      await sleep(600);
      check((await frames()) === f, 'no frame runs after the end');
      const sound = await page.evaluate(() => Object.values(AL.contexts || {}).filter((c) => c && c.audioCtx)
        .map((c) => c.audioCtx.state));
      check(sound.length > 0 && sound.every((st) => st !== 'running'), `the sound stops with the game (${sound.join(', ')})`);
      await shot('4c-quit');
      // What the game wrote is in the storage by the time the end shows.
      const save = await dataFile('save.dat'), events = await dataFile('events.jsonl');
      check(save !== '' && (await storedFile('save.dat')) === save, 'the save is in the browser storage at the end');
      check(events !== '' && (await storedFile('events.jsonl')) === events,
            `the events are in the browser storage at the end (${eventNames(events).length} events)`);
      await page.touchscreen.tap(270, 480);
      if (await waitFor('a tap on the end starts the game again', 60, async () => !(await endCard()) && (await frames()) > 20)) {
        check((await dataFile('save.dat')) === save, 'the save survives the end and the restart');
        check(text(await dataFile('events.jsonl')).startsWith(text(events)), 'the events before the end survive it');
        check((await race()).level === 1 && !(await race()).playing, 'the game starts again at its home screen');
        // Quit from there: what the home screen logged since the last copy reaches the storage too.
        await sleep(1500); // the home screen's buttons come in
        const before = await dataFile('events.jsonl');
        check(eventNames(before).filter((n) => n === 'level_1_home').length === 2 &&
              (await storedFile('events.jsonl')) !== before, 'the home screen\'s event is not in the storage yet');
        await page.evaluate(() => history.back());
        await sleep(800);
        await page.touchscreen.tap(370, 592);
        if (await waitFor('QUIT on the home screen ends the game', 20, () => endCard())) {
          const after = await dataFile('events.jsonl');
          check(after.length >= before.length && (await storedFile('events.jsonl')) === after,
                'the home screen\'s events are in the storage at the end');
          // The game is over: back is the browser's again, and leaves the page.
          await page.evaluate(() => history.back());
          await waitFor('after the end, back leaves the game\'s page', 10, async () => !page.url().startsWith(base));
        }
      }
    }
  }
}
check(consoleErrors.length === 0, `no console error while racing${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);

// --- finish: the autopilot races through the real pointer -----------------------------------
step('finish');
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
  const card = await waitFor('the page shows the game\'s end', 10, () => endCard());
  check(/THANKS FOR PLAYING/.test(card || ''), `the end shows over the podium ("${card}")`);
  await sleep(500);
  await shot('5-finish');
  const loop = logLines.find((l) => l.includes('[Page]') && l.includes('frames per second'));
  if (loop) console.log(`the page's frame loop: ${loop.replace(/^.*\[Page\] /, '')}`);
}

// --- killed: a race's last events are kept before the next race, with no hide and no quit -------
step('killed');
// (A browser context of its own: its storage starts empty and leaves the steps after it alone.)
{
  const context = await browser.createBrowserContext();
  const p = await context.newPage();
  await p.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  p.on('pageerror', (e) => consoleErrors.push(`page error (killed step): ${e.message}`));
  let crashed = false;
  p.on('error', () => { crashed = true; }); // the crash below
  await p.goto(base + '?autoplay=1&races=2&seed=7', { waitUntil: 'load' });
  const first = await waitFor('the autopilot races', 60, async () => (await race(p)).playing && race(p));
  const done = first && await waitFor('the first race ends with its last event', 300, async () => {
    const r = await race(p);
    return r.id === first.id && r.finished;
  });
  const kept = done && await waitFor('the storage holds the race\'s last event', 10, async () =>
    eventNames(await storedFile('events.jsonl', p)).includes('level_1_complete') && race(p));
  if (kept) {
    check(kept.id === first.id && !kept.playing, 'the storage has the race\'s last events before the next race starts');
    const cdp = await p.createCDPSession();
    cdp.send('Page.crash').catch(() => {}); // the tab is killed: no page hide, no last copy (no answer comes)
    await waitFor('the tab is killed', 10, async () => crashed);
    await p.close().catch(() => {});
    const again = await context.newPage();
    const lines = [];
    again.on('console', (m) => lines.push(m.text()));
    await again.goto(base + '?profile=1', { waitUntil: 'load' });
    if (await waitFor('the killed tab\'s record is printed', 60, async () => lines.some((l) => l.trim().startsWith('{')))) {
      const record = JSON.parse(lines.find((l) => l.trim().startsWith('{')));
      check(record.level === 2, `after the tab was killed the save holds level 2 (level ${record.level})`);
      const names = eventNames(await dataFile('events.jsonl', again));
      check(names.includes('level_1_finish') && names.includes('level_1_complete'),
            `after the tab was killed its race's events are there (${names.length} events, last: ${names.slice(-3).join(', ')})`);
    }
  }
  await context.close();
}

// --- reload: the save lasts --------------------------------------------------------------------
step('reload');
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

  // --- sizes: a small phone, and one turned to landscape, where a tap starts the race ------------
  step('sizes');
  for (const [w, h, ratio] of [[360, 740, 3], [960, 540, 2]]) {
    await page.setViewport({ width: w, height: h, hasTouch: true, isMobile: true, deviceScaleFactor: ratio });
    // The canvas follows at the pixel ratio, capped at 2 for the fill cost.
    const want = [w * Math.min(ratio, 2), h * Math.min(ratio, 2)];
    if (await waitFor(`the canvas fills a ${w}x${h} screen`, 10, () => page.evaluate(
      (ww, hh) => Module.canvas.width === ww && Module.canvas.height === hh, want[0], want[1]))) {
      await sleep(800);
      await shot(`7-${w}x${h}`);
    }
  }
  await page.touchscreen.tap(480, 400); // landscape: below the home screen's buttons
  await waitFor('a tap in landscape starts the race', 20, async () => (await race()).playing);

  // A phone with a notch and a home bar, upright and turned: the canvas keeps out of the page's
  // unsafe edges, so no control of the game lies under them, and it is still drawn sharp.
  const cdp = await page.target().createCDPSession();
  for (const [w, h, insets] of [[390, 844, { top: 47, bottom: 34 }], [844, 390, { left: 47, right: 47, bottom: 21 }]]) {
    const full = { top: 0, right: 0, bottom: 0, left: 0, ...insets };
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: full });
    await page.setViewport({ width: w, height: h, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
    const want = { w: w - full.left - full.right, h: h - full.top - full.bottom };
    // Where the canvas stands and how large it is drawn, as "x,y wxh, drawn WxH".
    const placement = () => page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return `${r.left},${r.top} ${r.width}x${r.height}, drawn ${Module.canvas.width}x${Module.canvas.height}`;
    });
    const wanted = `${full.left},${full.top} ${want.w}x${want.h}, drawn ${want.w * 2}x${want.h * 2}`;
    if (await waitFor(`the canvas keeps inside a ${w}x${h} screen's safe area ${JSON.stringify(insets)}`, 10,
                      async () => (await placement()) === wanted)) {
      await sleep(800);
      await shot(`7-${w}x${h}-notch`);
    } else {
      console.log(`  canvas at ${await placement()}, wanted ${wanted}`);
    }
  }
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
  await cdp.detach();
  await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
}

// --- save: the same record on both sides -------------------------------------------------------
step('save');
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
step('done');
const gz = ['leapriders.js', 'leapriders.wasm', 'leapriders.data', 'index.html']
  .map((f) => zlib.gzipSync(fs.readFileSync(path.join(buildDir, f)), { level: 9 }).length)
  .reduce((a, b) => a + b, 0);
console.log(`figures: first frame ${firstFrameMs ? (firstFrameMs / 1000).toFixed(2) : '?'} s after navigation; ` +
            `race ${fps.toFixed(1)} fps in the page (540x960, swiftshader); download ${(gz / 1e6).toFixed(2)} MB gzip`);

await browser.close();
server.close();
console.log(failures ? `web test: ${failures} check(s) failed` : 'web test: everything passed');
process.exit(failures ? 1 : 0);
