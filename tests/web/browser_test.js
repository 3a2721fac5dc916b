#!/usr/bin/env node
// The browser test of the WebAssembly build: Debian's chromium, driven by puppeteer-core, plays the
// site that `make web` wrote, in the page's test mode (the game's clock moves 1/60 s a frame, only
// when the test steps it; the headless runner's random seed). Each case compares the canvas's
// pixels with the native headless shots of the same script on the same device, or the page's
// state with the native run's:
//   title      the title screen's first frame (ipad, ipad-retina, and the page's own size)
//   address    a bad page address shows why the game cannot start
//   click-path the next arrow, the make-up card, boxes and a drag across the face, frame by frame
//   damage     an idle title puts no pixels; a drag puts only the box it changed
//   loading    the page's loading screen and its bar on a slow link; the canvas only with a frame
//   cannot load opened from disk or missing a file: the page says why
//   hidden audio  a hidden page's audio context is suspended, and resumes when shown
//   console    debug lines at the console's debug level; no build machine path in any built file
//   spa        the spa card, its shampoo bottle, eye pads and the bubble tool's drags
//   demo       the demo's whole play-through on ipad and ipad-retina, every shot: the spa's foam and
//              particles, make-up, dress-up, certificate
//   tall       only a tall phone's window fetches the tall phone's pictures, and its spa shows them
//   sound      the sound switch, off, survives a reload (IndexedDB), as a second native run with
//              the same data folder sees it
//   touch      two fingers on a touch screen as the game's touches
//   host       no banner by default; with ads=placeholder it follows the game's requests
//   visibility a hidden page holds the game in the background; a tap waits until it shows again
//   audio      music sounds only after the first touch (Web Audio), and the switch pauses it
//   later      the other screens' pictures and the sounds come after the first frame: the title plays
//              while they are held back, the spa entered meanwhile waits under the loading screen and
//              then plays as natively, the music starts once they arrive; without the sounds the game
//              plays on silent, without the pictures the spa says why it cannot go on
//   camera     the snapshot offered as a PNG download, and the game's message box saying so
//   message    the message box covers the game and queues its messages until each one's OK
//   corrupt    a corrupt settings file in the browser's storage reads as none and is replaced
//   share      the share buttons hand the snapshot PNG to navigator.share where it takes files
//   sharp      on a phone at ratio 3 the canvas's backing store is its CSS size times 3; a sideways hint
//   rotate     device=page: the next screen after the page turns has the page's new size
//   offline    the service worker: a reload with the server stopped shows the title, plays its music and
//              shows the spa; new builds replace it
//   manifest   the web app manifest is valid, its icons exist at their sizes; the favicon exists
//   missing    a missing asset shows the placeholder, as natively
//   recording  ?record=1: the page's session downloaded as a script replays natively to its end;
//              cut short it fails naming its last frame
// With --figures it measures instead (no test mode): the first frame after navigation and compose
// and present time per frame at ipad and ipad-retina sizes, and the download sizes.
//
// node browser_test.js --site build-web/site --native build/platform/glowparlour [--assets DIR]
//                      [--work DIR] [--figures] [--case NAME]
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { decodePng, encodePng } = require('./png');

const { repo, option, startServer: serveSite, launchChromium } = require('./chromium_harness');
const site = path.resolve(option('site', path.join(repo, 'build-web', 'site')));
const native = path.resolve(option('native', path.join(repo, 'build', 'platform', 'glowparlour')));
const work = path.resolve(option('work', path.join(repo, 'build-web', 'browser-test')));
// The native build's assets (beside its platform folder), which the site was made from.
const assets = path.resolve(option('assets', path.join(path.dirname(native), '..', 'assets')));
const onlyCase = option('case', null);
const figuresOnly = process.argv.includes('--figures');

const DEVICES = { ipad: [768, 1024], 'ipad-retina': [1536, 2048] };
const VIEWPORT = { width: 768, height: 1024, deviceScaleFactor: 1 };
const FRAMES_PER_SECOND = 60;
const FIRST_FRAME_RUNS = 5;

// ---- the native side: headless runs of a script ----

/** Runs `script` natively on `device` in `folder`; its shots are decoded by name. */
function nativeRun(folder, device, script, extra = []) {
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'play.script'), script);
  const data = extra.includes('--data-dir') ? [] : ['--data-dir', path.join(folder, 'data')];
  const size = device ? ['--device', device] : [];  // none: the extra arguments give the window size
  const run = childProcess.spawnSync(native, ['--headless', '--script', 'play.script', ...size, ...data, ...extra],
    { cwd: folder, encoding: 'utf8', env: { ...process.env, GLOW_LOG_LEVEL: 'error' } });
  if (run.status !== 0) throw new Error(`native run failed (${run.status}): ${run.stderr}`);
}
function nativeShot(folder, name) { return decodePng(fs.readFileSync(path.join(folder, name))); }

// ---- the browser side ----

function startServer(root = site) { return serveSite(root); }

/** A slow link in front of the site's server: every body is passed on at `bytesPerSecond`, so a
 *  page's download takes a known time whatever the browser's own throttling does. Resolves to
 *  { base, close }. */
function startSlowLink(target, bytesPerSecond) {
  const upstream = new URL(target);
  const proxy = http.createServer((request, response) => {
    const forward = http.request({ host: upstream.hostname, port: upstream.port, path: request.url,
      method: request.method, headers: { ...request.headers, host: upstream.host } }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.on('data', (chunk) => {
        answer.pause();
        response.write(chunk);
        setTimeout(() => answer.resume(), (chunk.length / bytesPerSecond) * 1000);
      });
      answer.on('end', () => response.end());
    });
    forward.on('error', () => response.destroy());
    request.pipe(forward);
  });
  return new Promise((resolve) => proxy.listen(0, '127.0.0.1', () => resolve({
    base: `http://127.0.0.1:${proxy.address().port}/`,
    close: () => new Promise((done) => { proxy.closeAllConnections(); proxy.close(done); })
  })));
}

function launchBrowser() {
  return launchChromium({ prefix: 'glow-chromium', extraArgs: ['--autoplay-policy=user-gesture-required'],
    protocolTimeout: 120000 });
}

/** Opens the game; resolves once main has run (or rejects with the page's start-up error) and,
 *  unless `later` is false, once the files fetched after the first frame have come (or failed),
 *  so that no screen the test enters waits for its pictures. */
async function openGame(page, url, { later = true } = {}) {
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.glowReady === true || window.glowStartError !== undefined', { timeout: 60000 });
  const error = await page.evaluate(() => window.glowStartError);
  if (error) throw new Error('the game did not start: ' + error);
  if (later) await laterArrived(page);
  if (problems.length) throw new Error('script errors on the page: ' + problems.join('; '));
}

/** Resolves once the files fetched after the first frame have come (or failed). */
function laterArrived(page) {
  return page.waitForFunction(() => Object.values(window.glowTest.laterFiles()).every((s) => s === 'arrived' || s === 'failed'),
    { timeout: 60000 });
}

/** The canvas's pixels, as the page shows them. */
async function canvasPixels(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById('game');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  });
  return { width, height, rgba: new Uint8Array(Buffer.from(base64, 'base64')) };
}

/** Plays a headless script's commands in the page through its mouse, stepping the game's clock as
 *  the headless runner does; at each shot the canvas is handed to `onShot(name, pixels)`. */
async function playInPage(page, script, onShot, scale = 1) {
  const step = (n) => page.evaluate((count) => window.glowTest.step(count), n);
  const at = (x, y) => [x / scale, y / scale];
  let mouseAt = null;  // where the last down or move left the mouse, in the script's units
  for (const raw of script.split('\n')) {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) continue;
    const [command, ...rest] = line.split(/\s+/);
    const n = rest.map(Number);
    if (command === 'tap') {
      await page.mouse.move(...at(n[0], n[1]));
      await page.mouse.down();
      await step(1);
      await page.mouse.up();
      await step(1);
    } else if (command === 'drag') {
      const frames = Math.round(n[4] * FRAMES_PER_SECOND);
      await page.mouse.move(...at(n[0], n[1]));
      await page.mouse.down();
      await step(1);
      for (let i = 1; i <= frames; ++i) {
        const t = i / frames;
        await page.mouse.move(...at(n[0] + (n[2] - n[0]) * t, n[1] + (n[3] - n[1]) * t));
        await step(1);
      }
      await page.mouse.up();
      await step(1);
    } else if (command === 'down') {
      await page.mouse.move(...at(n[0], n[1]));
      mouseAt = [n[0], n[1]];
      await page.mouse.down();
    } else if (command === 'move') {
      await page.mouse.move(...at(n[0], n[1]));
      mouseAt = [n[0], n[1]];
    } else if (command === 'up') {
      // The mouse is let go where it is: a move to the same place first would reach the game as
      // one more touch move (chromium sends it), which the native run's release does not have.
      if (!mouseAt || mouseAt[0] !== n[0] || mouseAt[1] !== n[1]) {
        throw new Error(`the browser test can only let go where the mouse is (${mouseAt}), not at ${n[0]} ${n[1]}`);
      }
      await page.mouse.up();
    } else if (command === 'wait') {
      await step(Math.round(n[0] * FRAMES_PER_SECOND));
    } else if (command === 'frames') {
      await step(n[0]);
    } else if (command === 'shot') {
      await page.evaluate(() => window.glowTest.present());
      await onShot(rest[0], await canvasPixels(page));
    } else {
      throw new Error(`the browser test cannot play '${command}'`);
    }
  }
}

// ---- comparing ----

function compareFrames(name, got, want, folder) {
  if (got.width !== want.width || got.height !== want.height) {
    throw new Error(`${name}: the canvas is ${got.width}x${got.height}, the native shot ${want.width}x${want.height}`);
  }
  let differing = 0, first = -1;
  for (let i = 0; i < want.rgba.length; ++i) {
    if (got.rgba[i] !== want.rgba[i]) {
      if (first < 0) first = i;
      ++differing;
    }
  }
  if (differing === 0) return;
  fs.mkdirSync(folder, { recursive: true });
  const file = path.join(folder, name.replace(/[^\w.-]/g, '_') + '.browser.png');
  fs.writeFileSync(file, encodePng(got.width, got.height, got.rgba));
  const pixel = Math.floor(first / 4);
  throw new Error(`${name}: ${differing} bytes differ from the native shot, first at (${pixel % want.width}, ` +
    `${Math.floor(pixel / want.width)}): browser ${Array.from(got.rgba.subarray(pixel * 4, pixel * 4 + 4))}, native ` +
    `${Array.from(want.rgba.subarray(pixel * 4, pixel * 4 + 4))}; the browser's frame is in ${file}`);
}

function fnv1a(bytes) {
  let hash = 0x811c9dc5;
  for (const byte of bytes) hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
  return hash;
}

function framesDiffer(a, b) {
  if (a.rgba.length !== b.rgba.length) return true;
  for (let i = 0; i < a.rgba.length; ++i) if (a.rgba[i] !== b.rgba[i]) return true;
  return false;
}

/** Before the page's scripts run: every putImageData into a canvas is recorded (its dirty box). */
async function recordPuts(page) {
  await page.evaluateOnNewDocument(() => {
    window.glowPuts = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...box) {
      const [left, top, width, height] = box.length === 4 ? box : [0, 0, image.width, image.height];
      window.glowPuts.push({ left, top, right: left + width, bottom: top + height });
      return put.call(this, image, x, y, ...box);
    };
  });
}
const putsSoFar = (page) => page.evaluate(() => window.glowPuts.length);
/** Resolves after `n` of the browser's animation frames. */
const animationFrames = (page, n) => page.evaluate((count) => new Promise((resolve) => {
  const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
  next(count);
}), n);

// ---- the cases ----

const CLICK_PATH = `wait 0.5
shot 01-title.png
tap 691 512                 # title: next arrow
wait 0.2
shot 02-title-paged.png
tap 383 541                 # the make-up card
wait 0.5
shot 03-makeover.png
tap 150 904                 # first page of boxes
tap 150 904
tap 400 924
tap 650 904
wait 0.2
shot 04-boxes.png
drag 300 500 480 620 0.5    # across the face
wait 0.2
shot 05-drag.png
tap 60 140                  # drawer open
wait 0.6
shot 06-drawer.png
`;

/** Shots of the click path that differ from the shot before them. */
const CLICK_PATH_CHANGES = ['02-title-paged.png', '03-makeover.png', '04-boxes.png', '06-drawer.png'];

// Into the spa and its shampoo step: the bottle, the eye pads, then the bubble tool dragged across
// the face. The drags move a whole number of pixels a frame, so the mouse lands where the script's
// touches do.
const SPA_PATH = `tap 383 541                 # the spa card
wait 0.5
shot 01-spa.png
tap 210 879                 # shampoo bottle
wait 0.9
tap 680 484                 # left eye pad
tap 680 653                 # right eye pad
frames 1
shot 02-pads.png
drag 525 939 273 363 0.3    # the bubble tool across the face
frames 1
drag 525 939 471 597 0.3
frames 1
wait 0.2
shot 03-foam.png
`;

/** The demo's whole play-through (demo/playthrough.script) as the page's mouse can play it: its
 *  shots named by their file names alone, its dumps left out, each drag as one whole-pixel move a
 *  frame (the browser delivers mouse positions in whole pixels) and a release away from the last
 *  move preceded by a move there (the mouse is let go where it is). Its points are the iPad's,
 *  times `times` (2 for the retina iPad, whose layout is the iPad's doubled). Both sides play it. */
function demoForTheMouse(times = 1) {
  const demo = fs.readFileSync(path.join(repo, 'demo', 'playthrough.script'), 'utf8');
  const out = [];
  let mouseAt = null;
  for (const line of demo.split('\n')) {
    const words = line.replace(/#.*/, '').trim().split(/\s+/);
    const command = words[0];
    const n = words.slice(1).map(Number);
    const p = n.map((v) => v * times);
    if (command === 'dump') continue;
    if (command === 'shot') {
      out.push(`shot ${path.basename(words[1])}`);
    } else if (command === 'drag') {
      out.push(...wholePixelDrag(p[0], p[1], p[2], p[3], n[4]));
    } else if (['tap', 'down', 'move', 'up'].includes(command)) {
      if (command === 'up' && !(mouseAt && mouseAt[0] === p[0] && mouseAt[1] === p[1])) out.push(`move ${p[0]} ${p[1]}`);
      out.push(`${command} ${p[0]} ${p[1]}`);
      if (command !== 'tap') mouseAt = p;
    } else {
      out.push(line);
    }
  }
  return out.join('\n') + '\n';
}

/** A drag's touches: down, a move a frame at whole pixels, up where the last move ended. */
function wholePixelDrag(x1, y1, x2, y2, seconds) {
  const frames = Math.round(seconds * FRAMES_PER_SECOND);
  const out = [`down ${x1} ${y1}`, 'frames 1'];
  for (let i = 1; i <= frames; ++i) {
    const t = i / frames;
    out.push(`move ${Math.round(x1 + (x2 - x1) * t)} ${Math.round(y1 + (y2 - y1) * t)}`, 'frames 1');
  }
  out.push(`up ${x2} ${y2}`, 'frames 1');
  return out;
}

const TO_SOUND_SWITCH = `tap 691 512
tap 383 541
wait 0.5
tap 60 140
wait 0.6
`;

const cases = {
  async title(ctx) {
    for (const device of Object.keys(DEVICES)) {
      const folder = path.join(work, 'title-' + device);
      nativeRun(folder, device, 'shot first.png\n');
      const page = await ctx.newPage();
      await openGame(page, `${ctx.base}?test=1&device=${device}`);
      compareFrames(`title first frame (${device})`, await canvasPixels(page), nativeShot(folder, 'first.png'), folder);
      await page.close();
    }
    // The page's own size: in a 768 x 1024 page, the iPad's frame.
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=page`);
    compareFrames('title first frame (page size)', await canvasPixels(page),
      nativeShot(path.join(work, 'title-ipad'), 'first.png'), path.join(work, 'title-page'));
    await page.close();
  },

  async address(ctx) {
    // A mistake in the address shows why instead of a game that is not quite right.
    const page = await ctx.newPage();
    let error = null;
    try {
      await openGame(page, `${ctx.base}?device=toaster`);
    } catch (e) {
      error = e.message;
    }
    const shown = await page.evaluate(() => document.getElementById('error').textContent);
    if (!error || !shown.includes("unknown device 'toaster'")) {
      throw new Error(`a bad address gave '${shown}' (${error})`);
    }
    await page.close();
  },

  async 'click-path'(ctx) {
    const folder = path.join(work, 'click-path');
    nativeRun(folder, 'ipad', CLICK_PATH);
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    let previous = null;
    await playInPage(page, CLICK_PATH, async (name, pixels) => {
      compareFrames('click path ' + name, pixels, nativeShot(folder, name), folder);
      // The path goes somewhere: each of these steps changes the picture (so equal frames mean
      // equal play, not two pages stuck alike).
      if (CLICK_PATH_CHANGES.includes(name) && !framesDiffer(previous, pixels)) {
        throw new Error(`click path ${name}: the frame did not change from the shot before`);
      }
      previous = pixels;
    });
    await page.close();
  },

  async damage(ctx) {
    // Nothing moves, nothing is put: the title in its own animation frames puts its first frame and
    // then no pixels across 60 frames. A drag of the spa's bubble tool puts, frame by frame, only the
    // box the game redrew (never the whole frame), and the canvas still ends up as the native shot.
    const idle = await ctx.newPage();
    await recordPuts(idle);
    await openGame(idle, `${ctx.base}?device=ipad`);
    await idle.waitForFunction(() => window.glowTest.firstFrameMs() !== null, { timeout: 60000 });
    await animationFrames(idle, 10);
    const settled = await putsSoFar(idle);
    const statsBefore = await idle.evaluate(() => window.glowTest.stats());
    // 60 of the game's frames (the first of them on animation frames, then ten a second).
    await idle.waitForFunction((n) => window.glowTest.stats().frames >= n, { timeout: 30000, polling: 50 }, statsBefore.frames + 60);
    const stillPuts = (await putsSoFar(idle)) - settled;
    if (settled < 1) throw new Error('the title was never put into the canvas');
    if (stillPuts !== 0) throw new Error(`the idle title put pixels ${stillPuts} times in 60 frames`);
    // Still for a while: the game runs on the slow tick; a press brings the animation frames back.
    const still = await idle.evaluate(() => window.glowTest.frameLoop());
    if (still !== 'idle') throw new Error(`a still title runs its frames as '${still}'`);
    await idle.mouse.move(20, 1000);
    await idle.mouse.down();
    const pressed = await idle.evaluate(() => window.glowTest.frameLoop());
    await idle.mouse.up();
    if (pressed !== 'active') throw new Error(`a press left the frames '${pressed}'`);
    await idle.close();

    const folder = path.join(work, 'damage');
    // The spa's bubble tool across the face, whose foam shows as it goes.
    const firstDrag = SPA_PATH.search(/^drag /m), dragEnd = SPA_PATH.indexOf('\n', firstDrag);
    const before = SPA_PATH.slice(0, firstDrag), drag = SPA_PATH.slice(firstDrag, dragEnd).replace(/#.*/, '').trim();
    const after = SPA_PATH.slice(dragEnd + 1);
    nativeRun(folder, 'ipad', SPA_PATH);
    const page = await ctx.newPage();
    await recordPuts(page);
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    await playInPage(page, before, () => {});
    const [, x0, y0, x1, y1, seconds] = drag.split(/\s+/).map(Number);
    const frames = Math.round(seconds * FRAMES_PER_SECOND);
    const whole = DEVICES.ipad[0] * DEVICES.ipad[1];
    const step = async () => {
      await page.evaluate(() => { window.glowTest.step(1); window.glowTest.present(); });
      const puts = await page.evaluate(() => window.glowPuts.splice(0));
      const { lastPut } = await page.evaluate(() => window.glowTest.stats());
      return { puts, lastPut };
    };
    await page.evaluate(() => { window.glowTest.present(); window.glowPuts.splice(0); });
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    await step();
    let moving = 0;
    for (let i = 1; i <= frames; ++i) {
      await page.mouse.move(x0 + (x1 - x0) * i / frames, y0 + (y1 - y0) * i / frames);
      const { puts, lastPut } = await step();
      if (puts.length > 1) throw new Error(`drag frame ${i}: ${puts.length} puts`);
      if (puts.length === 0) continue;
      ++moving;
      const p = puts[0];
      const area = (p.right - p.left) * (p.bottom - p.top);
      if (p.left !== lastPut[0] || p.top !== lastPut[1] || p.right !== lastPut[2] || p.bottom !== lastPut[3]) {
        throw new Error(`drag frame ${i}: put ${JSON.stringify(p)}, the game redrew ${JSON.stringify(lastPut)}`);
      }
      if (area <= 0 || area >= whole / 2) throw new Error(`drag frame ${i}: put ${JSON.stringify(p)}, more than its change`);
    }
    await page.mouse.up();
    if (moving < frames / 2) throw new Error(`only ${moving} of the drag's ${frames} frames put anything`);
    await playInPage(page, 'frames 1\n' + after, async (name, pixels) => {
      compareFrames('after the drag ' + name, pixels, nativeShot(folder, name), folder);
    });
    await page.close();
  },

  async loading(ctx) {
    // On a slow link the page's own loading screen shows, its bar growing with the bytes fetched,
    // and the canvas stays hidden until the game's first frame takes the loading screen's place.
    const page = await ctx.newPage();
    await page.evaluateOnNewDocument(() => {
      window.glowLoadingSamples = [];
      const sample = () => {
        const loading = document.getElementById('loading'), stage = document.getElementById('stage');
        const bar = document.getElementById('progress-bar');
        if (loading && stage && bar) {
          window.glowLoadingSamples.push({
            loading: getComputedStyle(loading).display !== 'none',
            bar: bar.getBoundingClientRect().width / bar.parentElement.getBoundingClientRect().width,
            canvasShown: getComputedStyle(stage).visibility === 'visible' && getComputedStyle(stage).display !== 'none',
            firstFrame: !!(window.glowTest && window.glowTest.firstFrameMs() !== null)
          });
        }
        if (!(window.glowTest && window.glowTest.firstFrameMs() !== null)) setTimeout(sample, 40);
        else requestAnimationFrame(() => requestAnimationFrame(sample.final));
      };
      sample.final = () => window.glowLoadingSamples.push({ final: true, loading: getComputedStyle(document.getElementById('loading')).display !== 'none',
        canvasShown: getComputedStyle(document.getElementById('stage')).visibility === 'visible' });
      document.addEventListener('DOMContentLoaded', sample);
    });
    // About 3 MB in some 2 s: slow enough to see the bar move. The link is paced by the test itself:
    // chromium's own network throttling now and then let a whole file through at once.
    const link = await startSlowLink(ctx.base, 1.6e6);
    let samples;
    try {
      await openGame(page, `${link.base}?device=ipad`);
      await page.waitForFunction(() => window.glowLoadingSamples.some((s) => s.final), { timeout: 60000 });
      samples = await page.evaluate(() => window.glowLoadingSamples);
    } finally {
      await page.close();
      await link.close();
    }
    const during = samples.filter((s) => !s.final && !s.firstFrame);
    const partway = during.filter((s) => s.loading && s.bar > 0.05 && s.bar < 0.95);
    if (partway.length < 2) throw new Error('the loading bar was not seen part-way: ' + JSON.stringify(during.slice(-5)));
    for (let i = 1; i < during.length; ++i) {
      if (during[i].bar + 1e-6 < during[i - 1].bar) throw new Error('the loading bar went back');
    }
    if (during.some((s) => s.canvasShown)) throw new Error('the canvas showed before the first frame');
    if (during.some((s) => !s.loading)) throw new Error('the loading screen went before the first frame');
    const final = samples.find((s) => s.final);
    if (final.loading || !final.canvasShown) throw new Error('after the first frame: ' + JSON.stringify(final));
  },

  async 'cannot load'(ctx) {
    // Opened from disk, or with a file that does not arrive: the page itself says why.
    const cases = [
      { name: 'from disk', url: 'file://' + path.join(site, 'index.html'), says: /served over HTTP|make serve-web/ },
      { name: 'no .data', url: `${ctx.base}?device=ipad`, block: /glowparlour\.data$/, says: /could not load glowparlour\.data/ },
      { name: 'no .wasm', url: `${ctx.base}?device=ipad`, block: /glowparlour\.wasm$/, says: /could not load glowparlour\.wasm/ },
    ];
    for (const c of cases) {
      const page = await ctx.newPage();
      // The network as it is, not the offline copy an earlier page of this case may have left.
      await page.setBypassServiceWorker(true);
      if (c.block) {
        await page.setRequestInterception(true);
        page.on('request', (r) => (c.block.test(new URL(r.url()).pathname) ? r.respond({ status: 404, body: 'gone' }) : r.continue()));
      }
      await page.goto(c.url, { waitUntil: 'load' });
      await page.waitForFunction(() => window.glowStartError !== undefined, { timeout: 30000 });
      const shown = await page.evaluate(() => {
        const e = document.getElementById('error');
        return { text: e.textContent, visible: getComputedStyle(e).display !== 'none',
                 loading: getComputedStyle(document.getElementById('loading')).display !== 'none' };
      });
      if (!shown.visible || !c.says.test(shown.text) || shown.loading) throw new Error(`${c.name}: ${JSON.stringify(shown)}`);
      await page.close();
    }
  },

  async 'hidden audio'(ctx) {
    // A hidden page is silent: its audio context is suspended, and runs again when it shows.
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    await playInPage(page, 'tap 20 1000\nframes 1\n', () => {});
    await page.waitForFunction(() => window.glowTest.audioState().context === 'running', { timeout: 20000 });
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await page.waitForFunction(() => window.glowTest.audioState().context === 'suspended', { timeout: 10000 });
    const held = await page.evaluate(() => window.glowTest.audioState());
    await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
    const stillHeld = await page.evaluate(() => window.glowTest.audioState());
    if (stillHeld.time !== held.time) throw new Error('the sound clock ran on while hidden');
    await setHidden(false);
    await page.waitForFunction(() => window.glowTest.audioState().context === 'running', { timeout: 10000 });
    const back = await page.evaluate(() => window.glowTest.audioState());
    if (back.music !== 'playing') throw new Error('the music did not carry on: ' + JSON.stringify(back));
    await page.close();
  },

  async console(ctx) {
    // The game's debug lines (one for every touch) go to the console's debug level, not among its
    // warnings; the built files hold no path of the machine that built them.
    const page = await ctx.newPage();
    const lines = [];
    page.on('console', (m) => lines.push({ type: m.type(), text: m.text() }));
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    await playInPage(page, 'tap 20 1000\nframes 1\ntap 691 512\nframes 1\n', () => {});
    const debugAsWarning = lines.filter((l) => l.type === 'warn' || l.type === 'warning').filter((l) => /^[VD]\//.test(l.text));
    if (debugAsWarning.length) throw new Error('debug lines as warnings: ' + JSON.stringify(debugAsWarning.slice(0, 3)));
    if (!lines.some((l) => l.type === 'debug' && /^D\//.test(l.text))) throw new Error('no debug line reached the console: ' + JSON.stringify(lines.slice(0, 5)));
    await page.close();
    const machinePaths = [repo, site, path.dirname(native), assets].filter((p) => p.length > 1);
    const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true })
      .flatMap((e) => (e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]));
    for (const file of walk(site).filter((f) => !f.endsWith('.gz'))) {
      const bytes = fs.readFileSync(file);
      for (const p of machinePaths) {
        if (bytes.includes(p)) throw new Error(`${path.relative(site, file)} holds the build machine's path ${p}`);
      }
    }
  },

  async spa(ctx) {
    const folder = path.join(work, 'spa');
    nativeRun(folder, 'ipad', SPA_PATH);
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    let previous = null;
    await playInPage(page, SPA_PATH, async (name, pixels) => {
      compareFrames('spa ' + name, pixels, nativeShot(folder, name), folder);
      if (previous && !framesDiffer(previous, pixels)) throw new Error(`spa ${name}: the frame did not change`);
      previous = pixels;
    });
    await page.close();
  },

  async demo(ctx) {
    // The whole play-through, every screen: the spa's foam of many overlapping strokes and its
    // particles (the shower's spray and drops, the stars, the steam), the make-up, the tinted
    // dress-up and the certificate's saved picture; the same draws as natively, the same pixels.
    // The retina iPad's frame is shown one to one, so every picture there is resampled.
    for (const row of [{ device: 'ipad', times: 1 }, { device: 'ipad-retina', times: 2 }]) {
      const script = demoForTheMouse(row.times);
      const folder = path.join(work, 'demo-' + row.device);
      nativeRun(folder, row.device, script);
      const [width, height] = DEVICES[row.device];
      const page = await ctx.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      await openGame(page, `${ctx.base}?test=1&device=${row.device}`);
      const seen = [];
      let previous = null;
      await playInPage(page, script, async (name, pixels) => {
        const label = `demo (${row.device}) ${name}`;
        compareFrames(label, pixels, nativeShot(folder, name), folder);
        if (previous && !framesDiffer(previous, pixels)) throw new Error(`${label}: the frame did not change`);
        previous = pixels;
        seen.push(name);
      });
      for (const want of ['shampoo', 'shower', 'stars', 'steam', 'makeover', 'dressup', 'certificate']) {
        if (!seen.some((name) => name.includes(want))) {
          throw new Error(`demo (${row.device}): no ${want} shot (shots: ${seen.join(', ')})`);
        }
      }
      await page.close();
    }
  },

  async tall(ctx) {
    // The tall phone's backgrounds are a package of their own: fetched for a tall phone's window
    // (by device or by size) and for no other; the spa there shows its tall background as natively.
    const script = 'wait 0.5\nshot 01-title.png\ntap 320 600\nwait 0.5\nshot 02-spa.png\n';
    const rows = [
      { name: 'iphone5', query: 'device=iphone5', native: ['iphone5', []], viewport: [640, 1136], tall: true },
      { name: 'tall window', query: 'window=640x1136', native: [null, ['--window', '640x1136']], viewport: [640, 1136], tall: true },
      { name: 'ipad', query: 'device=ipad', native: ['ipad', []], viewport: [768, 1024], tall: false },
      { name: 'default', query: '', native: [null, ['--window', '768x1024']], viewport: [768, 1024], tall: false }
    ];
    for (const row of rows) {
      const folder = path.join(work, 'tall-' + row.name.replace(/ /g, '-'));
      nativeRun(folder, row.native[0], script, row.native[1]);
      const page = await ctx.newPage();
      await page.setViewport({ width: row.viewport[0], height: row.viewport[1], deviceScaleFactor: 1 });
      const fetched = [];
      page.on('request', (r) => fetched.push(new URL(r.url()).pathname));
      await openGame(page, `${ctx.base}?test=1${row.query ? '&' + row.query : ''}`);
      let title = null;
      await playInPage(page, script, async (name, pixels) => {
        compareFrames(`${row.name} ${name}`, pixels, nativeShot(folder, name), folder);
        if (title && !framesDiffer(title, pixels)) throw new Error(`${row.name}: the tap did not open the spa`);
        title = pixels;
      });
      if (!fetched.some((f) => f.endsWith('/glowparlour.data'))) throw new Error(`${row.name}: glowparlour.data was not fetched`);
      const tall = fetched.some((f) => f.endsWith('/glowparlour-tall.data'));
      if (tall !== row.tall) throw new Error(`${row.name}: the tall phone's pictures ${tall ? 'were' : 'were not'} fetched`);
      await page.close();
    }
  },

  async sound(ctx) {
    const folder = path.join(work, 'sound');
    const data = path.join(folder, 'data');
    fs.rmSync(folder, { recursive: true, force: true });
    nativeRun(path.join(folder, 'off'), 'ipad', TO_SOUND_SWITCH + 'tap 60 500\n', ['--data-dir', data]);
    nativeRun(path.join(folder, 'again'), 'ipad', TO_SOUND_SWITCH + 'shot drawer.png\n', ['--data-dir', data]);

    const page = await ctx.newPage();
    const url = `${ctx.base}?test=1&device=ipad`;
    await openGame(page, url);
    const before = await page.evaluate(() => window.glowTest.state());
    if (before.settings.SoundOn !== true) throw new Error('a first visit should start with the sound on: ' + JSON.stringify(before));
    await playInPage(page, TO_SOUND_SWITCH + 'tap 60 500\n', () => {});
    const off = await page.evaluate(() => window.glowTest.state());
    if (off.settings.SoundOn !== false || off.musicPlaying) throw new Error('the sound switch did not turn the sound off: ' + JSON.stringify(off));
    await page.evaluate(() => window.glowTest.storageIdle());

    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('window.glowReady === true', { timeout: 60000 });
    await laterArrived(page);
    const after = await page.evaluate(() => window.glowTest.state());
    if (after.settings.SoundOn !== false || after.musicPlaying) {
      throw new Error('the sound switch did not survive the reload: ' + JSON.stringify(after));
    }
    await playInPage(page, TO_SOUND_SWITCH + 'shot drawer.png\n', async (name, pixels) => {
      compareFrames('drawer after the reload', pixels, nativeShot(path.join(folder, 'again'), name), folder);
    });
    await page.close();
  },

  async touch(ctx) {
    // Two fingers: one taps the next arrow while another rests on the frame's edge, as touch ids 1
    // and 2 (the browser's first fingers), against the same touches in a native script.
    const folder = path.join(work, 'touch');
    nativeRun(folder, 'ipad', 'down 691 512 1\nframes 1\ndown 20 1000 2\nframes 1\nup 691 512 1\nframes 1\n' +
      'up 20 1000 2\nframes 1\nwait 0.2\nshot touched.png\n');
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    const session = await page.createCDPSession();
    const step = (n) => page.evaluate((count) => window.glowTest.step(count), n);
    const arrow = { x: 691, y: 512, id: 0 }, rest = { x: 20, y: 1000, id: 1 };
    const touchEvent = (type, touchPoints) => session.send('Input.dispatchTouchEvent', { type, touchPoints });
    await touchEvent('touchStart', [arrow]);
    await step(1);
    await touchEvent('touchStart', [arrow, rest]);
    await step(1);
    await touchEvent('touchEnd', [rest]);  // the points still down: the arrow's finger lifts
    await step(1);
    await touchEvent('touchEnd', []);
    await step(1);
    await playInPage(page, 'wait 0.2\nshot touched.png\n', async (name, pixels) => {
      compareFrames('two-finger touch', pixels, nativeShot(folder, name), folder);
    });
    await page.close();
  },

  async host(ctx) {
    // The banner placeholder follows the game's requests: the footer on the title, the header in
    // the make-up scene (as the native run's host requests say).
    const folder = path.join(work, 'host');
    nativeRun(folder, 'ipad', 'dump title.json\ntap 691 512\ntap 383 541\nwait 0.5\ndump makeover.json\n');
    const lastBanner = (file) => JSON.parse(fs.readFileSync(path.join(folder, file), 'utf8')).host
      .filter((r) => r.startsWith('Banner')).pop();
    const placement = { BannerShow_Footer: 'bottom', BannerShow_Header: 'top', BannerHide: '', undefined: '' };
    // Players get no placeholder at all; ?ads=placeholder shows it where the requests put it.
    for (const placeholders of [false, true]) {
      const page = await ctx.newPage();
      await openGame(page, `${ctx.base}?test=1&device=ipad${placeholders ? '&ads=placeholder' : ''}`);
      const expected = (file) => (placeholders ? placement[lastBanner(file)] : '');
      const banner = () => page.evaluate(() => document.getElementById('banner').className);
      const onTitle = await banner();
      if (onTitle !== expected('title.json')) {
        throw new Error(`title (ads=${placeholders}): banner '${onTitle}', native ${lastBanner('title.json')}`);
      }
      await playInPage(page, 'tap 691 512\ntap 383 541\nwait 0.5\n', () => {});
      const inMakeover = await banner();
      if (inMakeover !== expected('makeover.json')) {
        throw new Error(`make-up (ads=${placeholders}): banner '${inMakeover}', native ${lastBanner('makeover.json')}`);
      }
      await page.close();
    }
  },

  async visibility(ctx) {
    // A hidden page is the game in the background: a tap then waits, and is delivered once the
    // page shows again, as natively between background and foreground.
    const folder = path.join(work, 'visibility');
    nativeRun(folder, 'ipad', 'background\ntap 691 512\nwait 0.2\nshot hidden.png\nforeground\nframes 2\nwait 0.2\nshot shown.png\n');
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await playInPage(page, 'tap 691 512\nwait 0.2\nshot hidden.png\n', async (name, pixels) => {
      compareFrames('tap while hidden', pixels, nativeShot(folder, name), folder);
    });
    await setHidden(false);
    await playInPage(page, 'frames 2\nwait 0.2\nshot shown.png\n', async (name, pixels) => {
      compareFrames('shown again', pixels, nativeShot(folder, name), folder);
    });
    await page.close();
  },

  async audio(ctx) {
    // The browser holds sound until the first touch: the game's music is playing from the start,
    // but sounds only once the page was touched; the sound switch then pauses it.
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    const audio = () => page.evaluate(() => window.glowTest.audioState());
    const before = await audio();
    if (before.unlocked || before.music !== 'playing' || before.musicSounding) {
      throw new Error('before any touch: ' + JSON.stringify(before));
    }
    await playInPage(page, 'tap 20 1000\nframes 1\n', () => {});  // a touch on nothing in particular
    await page.waitForFunction(() => window.glowTest.audioState().musicSounding, { timeout: 20000 });
    await playInPage(page, TO_SOUND_SWITCH + 'tap 60 500\n', () => {});
    const off = await audio();
    if (off.music !== 'paused' || off.musicSounding) throw new Error('after the sound switch: ' + JSON.stringify(off));
    await page.close();
  },

  async later(ctx) {
    // The other screens' pictures and the sounds are fetched only after the first frame. Held
    // back, the title shows and takes touches; the spa entered meanwhile waits under the loading
    // screen (its frames and touches held) and, once they arrive, plays on as natively; the music
    // asked for meanwhile starts. Sounds refused: the game plays on silent and the log says so.
    // Pictures refused: a screen that needs them says why it cannot go on.
    const folder = path.join(work, 'later');
    nativeRun(folder, 'ipad', 'shot first.png\ntap 20 1000\nframes 1\ntap 383 541\nwait 1\nshot spa.png\n');
    nativeRun(path.join(folder, 'silent'), 'ipad', TO_SOUND_SWITCH + 'shot drawer.png\n');
    const laterPath = (request) => decodeURIComponent(new URL(request.url()).pathname.slice(1));
    const laterFiles = JSON.parse(fs.readFileSync(path.join(site, 'build.json'), 'utf8')).later;
    if (!laterFiles.includes('glowparlour-later.data') || !laterFiles.some((f) => f.startsWith('sounds/'))) {
      throw new Error('build.json does not name the pictures and sounds fetched after the first frame: ' + laterFiles);
    }
    const laterStates = (page) => page.evaluate(() => Object.values(window.glowTest.laterFiles()));
    // Each part in a browser context of its own: no service worker or cached file from another.
    const browser = (await ctx.newPage()).browser();
    const contexts = [];
    const freshPage = async () => {
      const context = await browser.createBrowserContext();
      contexts.push(context);
      const page = await context.newPage();
      await page.setViewport(VIEWPORT);
      await page.setRequestInterception(true);
      return page;
    };
    try {
      const page = await freshPage();
      const held = [];
      page.on('request', (r) => { if (laterFiles.includes(laterPath(r))) held.push(r); else r.continue(); });
      await openGame(page, `${ctx.base}?test=1&device=ipad`, { later: false });
      await page.waitForFunction('window.glowTest.firstFrameMs() !== null', { timeout: 20000 });
      compareFrames('title while the rest is held back', await canvasPixels(page), nativeShot(folder, 'first.png'), folder);
      const deadline = Date.now() + 20000;
      while (held.length < laterFiles.length && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
      if (held.length !== laterFiles.length) throw new Error(`${held.length} of ${laterFiles.length} later files were asked for`);
      await playInPage(page, 'tap 20 1000\nframes 1\n', () => {});  // the first touch: sound may start
      const waiting = await page.evaluate(() => window.glowTest.audioState());
      if (!waiting.unlocked || waiting.music !== 'playing' || waiting.musicSounding) {
        throw new Error('before the sounds arrived: ' + JSON.stringify(waiting));
      }
      await playInPage(page, 'tap 383 541\n', () => {});  // the spa card
      const frames = (await page.evaluate(() => window.glowTest.state())).frames;
      await playInPage(page, 'wait 0.5\n', () => {});
      const held1 = await page.evaluate(() => ({ waiting: window.glowTest.waiting(), frames: window.glowTest.state().frames,
        cover: !document.getElementById('loading').classList.contains('done') }));
      if (!held1.waiting || !held1.cover || held1.frames !== frames) throw new Error('the spa did not wait for its pictures: ' + JSON.stringify(held1));
      if ((await laterStates(page)).some((state) => state !== 'fetching')) throw new Error('states: ' + await laterStates(page));
      held.forEach((r) => r.continue());
      await laterArrived(page);
      if ((await laterStates(page)).some((state) => state !== 'arrived')) throw new Error('states: ' + await laterStates(page));
      const after = await page.evaluate(() => ({ waiting: window.glowTest.waiting(),
        cover: !document.getElementById('loading').classList.contains('done') }));
      if (after.waiting || after.cover) throw new Error('still waiting once the pictures came: ' + JSON.stringify(after));
      await playInPage(page, 'wait 1\nshot spa.png\n', async (name, pixels) => {
        compareFrames('the spa once its pictures came', pixels, nativeShot(folder, name), folder);
      });
      await page.waitForFunction(() => window.glowTest.audioState().musicSounding, { timeout: 20000 })
        .catch(async () => { throw new Error('the music did not start when it arrived: ' + JSON.stringify(await page.evaluate(() => window.glowTest.audioState()))); });

      // The same in real time (the page's own frame loop rather than the test's steps): the spa
      // entered early waits, no frames run meanwhile, and the loop goes on once the pictures came.
      const live = await freshPage();
      const liveHeld = [];
      live.on('request', (r) => { if (laterPath(r) === 'glowparlour-later.data') liveHeld.push(r); else r.continue(); });
      await openGame(live, `${ctx.base}?device=ipad`, { later: false });
      await live.waitForFunction('window.glowTest.firstFrameMs() !== null', { timeout: 20000 });
      const title = await canvasPixels(live);
      await live.mouse.click(383, 541);
      await live.waitForFunction(() => window.glowTest.waiting(), { timeout: 20000 });
      const stalled = (await live.evaluate(() => window.glowTest.state())).frames;
      await new Promise((r) => setTimeout(r, 500));
      const stalledLater = (await live.evaluate(() => window.glowTest.state())).frames;
      if (stalledLater !== stalled) throw new Error(`frames ran while waiting: ${stalled} then ${stalledLater}`);
      liveHeld.forEach((r) => r.continue());
      await live.waitForFunction((n) => !window.glowTest.waiting() && window.glowTest.state().frames > n + 10, { timeout: 20000 }, stalled);
      if (!framesDiffer(await canvasPixels(live), title)) throw new Error('the canvas still shows the title once the spa went on');

      const silent = await freshPage();
      const warnings = [];
      silent.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'warn') warnings.push(m.text()); });
      silent.on('request', (r) => { if (laterPath(r).startsWith('sounds/')) r.abort(); else r.continue(); });
      await openGame(silent, `${ctx.base}?test=1&device=ipad`);
      await playInPage(silent, TO_SOUND_SWITCH + 'shot drawer.png\n', async (name, pixels) => {
        compareFrames('the spa without its sounds', pixels, nativeShot(path.join(folder, 'silent'), name), folder);
      });
      const quiet = await silent.evaluate(() => window.glowTest.audioState());
      if (!quiet.unlocked || quiet.musicSounding) throw new Error('without its sounds: ' + JSON.stringify(quiet));
      if (!warnings.some((w) => /plays on silent/.test(w) && /sounds\//.test(w))) {
        throw new Error('no log line says the game plays on silent: ' + JSON.stringify(warnings));
      }

      const pictureless = await freshPage();
      pictureless.on('request', (r) => { if (laterPath(r) === 'glowparlour-later.data') r.abort(); else r.continue(); });
      await openGame(pictureless, `${ctx.base}?test=1&device=ipad`);
      await playInPage(pictureless, 'tap 383 541\nframes 1\n', () => {});
      const said = await pictureless.evaluate(() => window.glowStartError);
      if (!/could not load glowparlour-later\.data/.test(said || '')) throw new Error('without the pictures the spa says: ' + said);
    } finally {
      for (const context of contexts) await context.close();
    }
  },

  async corrupt(ctx) {
    // A corrupt settings file in the browser's storage reads as no settings at all (the sound on,
    // as on a first visit) and is replaced by a good one, as natively.
    const junk = 'glowparlour-settings 9\nSoundOn=maybe\n\u0000\u0001';
    const folder = path.join(work, 'corrupt');
    fs.rmSync(folder, { recursive: true, force: true });
    fs.mkdirSync(path.join(folder, 'data'), { recursive: true });
    fs.writeFileSync(path.join(folder, 'data', 'settings.txt'), junk);
    nativeRun(folder, 'ipad', TO_SOUND_SWITCH + 'shot drawer.png\n');
    const nativeFile = fs.readFileSync(path.join(folder, 'data', 'settings.txt'), 'utf8');

    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    await playInPage(page, TO_SOUND_SWITCH + 'tap 60 500\n', () => {});  // sound off, stored
    await page.evaluate(() => window.glowTest.storageIdle());
    await page.evaluate((text) => window.glowTest.writeDataFile('settings.txt', text), junk);
    await page.evaluate(() => window.glowTest.storageIdle());
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('window.glowReady === true', { timeout: 60000 });
    await laterArrived(page);
    const state = await page.evaluate(() => window.glowTest.state());
    if (state.settings.SoundOn !== true) throw new Error('a corrupt file should read as none: ' + JSON.stringify(state));
    await playInPage(page, TO_SOUND_SWITCH + 'shot drawer.png\n', async (name, pixels) => {
      compareFrames('drawer after a corrupt settings file', pixels, nativeShot(folder, name), folder);
    });
    const browserFile = await page.evaluate(() => window.glowTest.readDataFile('settings.txt'));
    if (browserFile !== nativeFile) {
      throw new Error(`the settings file is ${JSON.stringify(browserFile)}, natively ${JSON.stringify(nativeFile)}`);
    }
    await page.close();
  },

  async message(ctx) {
    // The message box covers the game: a click on it does not reach the game; messages wait in
    // turn for their OK (a click, or Enter); then the game takes clicks again.
    const folder = path.join(work, 'message');
    nativeRun(folder, 'ipad', 'frames 2\nwait 0.2\nshot covered.png\ntap 691 512\nwait 0.2\nshot uncovered.png\n');
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    const showing = () => page.evaluate(() => window.glowTest.messageShowing());
    await page.evaluate(() => {
      Module.glowPage.showMessage('First', 'one');
      Module.glowPage.showMessage('Second', 'two');
    });
    await playInPage(page, 'tap 691 512\nwait 0.2\nshot covered.png\n', async (name, pixels) => {
      compareFrames('click on the message box', pixels, nativeShot(folder, name), folder);
    });
    if ((await showing()).title !== 'First') throw new Error('the first message went away without its OK');
    await page.click('#message-ok');
    if ((await showing()).title !== 'Second') throw new Error('the second message did not follow the first');
    await page.keyboard.press('Enter');
    if ((await showing()) !== null) throw new Error('Enter did not answer the message');
    await playInPage(page, 'tap 691 512\nwait 0.2\nshot uncovered.png\n', async (name, pixels) => {
      compareFrames('click after the message box', pixels, nativeShot(folder, name), folder);
    });
    await page.close();
  },

  async camera(ctx) {
    // The make-up camera: the snapshot is offered as a PNG download holding the very bytes the
    // game stored, which show the very picture the native run stores (the two builds compress it
    // with different libraries, so only the pixels can agree), and the game's message box says it
    // was saved.
    const script = TO_SOUND_SWITCH + 'tap 60 410\nwait 1\n';
    const folder = path.join(work, 'camera');
    fs.rmSync(folder, { recursive: true, force: true });
    nativeRun(folder, 'ipad', script + 'dump after.json\n');
    const snapshot = fs.readFileSync(path.join(folder, 'data', 'IMAGE.png'));
    const nativeMessages = JSON.parse(fs.readFileSync(path.join(folder, 'after.json'), 'utf8')).messages;
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    await playInPage(page, script, () => {});
    const downloads = await page.evaluate(() => window.glowTest.downloads);
    if (downloads.length !== 1 || !/^GlowParlour-\d{8}-\d{6}\.png$/.test(downloads[0].name)) {
      throw new Error('downloads offered: ' + JSON.stringify(downloads));
    }
    const stored = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/data/IMAGE.png'))));
    if (downloads[0].size !== stored.length || downloads[0].fnv1a !== fnv1a(stored)) {
      throw new Error(`the download is ${downloads[0].size} bytes, the stored snapshot ${stored.length} (or their bytes differ)`);
    }
    compareFrames('camera snapshot', decodePng(stored), decodePng(snapshot), folder);
    const message = await page.evaluate(() => window.glowTest.messageShowing());
    const [title, text] = nativeMessages[nativeMessages.length - 1];
    if (!message || message.title !== title || message.text !== text) {
      throw new Error(`message ${JSON.stringify(message)}, natively ${JSON.stringify([title, text])}`);
    }
    await page.close();
  },

  async share(ctx) {
    // On the certificate, where the browser's share sheet takes files (stubbed here), the Twitter
    // button offers the snapshot PNG with the share text; where it does not, the address opens.
    const TO_CERTIFICATE = 'tap 691 512\ntap 383 541\nwait 0.5\ntap 710 140\nwait 0.3\ntap 710 140\nwait 0.5\n' +
      'tap 710 140\ntap 710 140\ntap 710 140\nwait 0.2\ntap 710 140\nwait 0.3\n';
    for (const canShareFiles of [true, false]) {
      const page = await ctx.newPage();
      await page.evaluateOnNewDocument((takesFiles) => {
        window.glowShares = [];
        navigator.canShare = (data) => takesFiles && !!data && Array.isArray(data.files);
        navigator.share = async (data) => {
          const files = await Promise.all(data.files.map(async (f) => ({ name: f.name, type: f.type,
            bytes: Array.from(new Uint8Array(await f.arrayBuffer())) })));
          window.glowShares.push({ text: data.text, files });
        };
      }, canShareFiles);
      await openGame(page, `${ctx.base}?test=1&device=ipad`);
      await playInPage(page, TO_CERTIFICATE + 'tap 230 944\nframes 2\n', () => {});
      await page.waitForFunction((n) => window.glowShares.length >= n || window.glowTest.opened.length > 0, { timeout: 10000 }, 1);
      const shares = await page.evaluate(() => window.glowShares);
      const opened = await page.evaluate(() => window.glowTest.opened);
      const stored = await page.evaluate(() => { try { return Array.from(FS.readFile('/data/IMAGE.png')); } catch (e) { return null; } });
      if (!stored) throw new Error('no snapshot was stored on the way to the certificate');
      if (canShareFiles) {
        if (shares.length !== 1 || opened.length !== 0) throw new Error(`shares ${shares.length}, opened ${JSON.stringify(opened)}`);
        const [file] = shares[0].files;
        if (shares[0].text !== 'My new look from Glow Parlour' || file.type !== 'image/png' || !/\.png$/.test(file.name)) {
          throw new Error('shared ' + JSON.stringify({ text: shares[0].text, name: file.name, type: file.type }));
        }
        if (fnv1a(file.bytes) !== fnv1a(stored) || file.bytes.length !== stored.length) throw new Error('the shared PNG is not the snapshot');
        decodePng(Buffer.from(file.bytes));
      } else if (shares.length !== 0 || opened.length !== 1 || !opened[0].startsWith('https://twitter.com/intent/tweet')) {
        throw new Error(`with no file sharing: shares ${shares.length}, opened ${JSON.stringify(opened)}`);
      }
      await page.close();
    }
  },

  async sharp(ctx) {
    // On a 390 x 844 phone at three screen pixels per CSS pixel: by default the frame is the
    // default device's shape at the page's screen pixels (the canvas's backing store is its CSS
    // size times 3); with device=page the page's shape, scaled down to the frame cap when larger.
    const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    const cap = 1170 * 1560;
    const cases = [
      { query: '', exact: true, shape: 768 / 1024 },
      { query: 'device=page', exact: false, shape: 390 / 844 },
    ];
    for (const c of cases) {
      const page = await ctx.newPage();
      await page.setViewport(phone);
      await openGame(page, `${ctx.base}?${c.query}`);
      await page.waitForFunction(() => window.glowTest.firstFrameMs() !== null, { timeout: 60000 });
      const got = await page.evaluate(() => {
        const canvas = document.getElementById('game'), rect = canvas.getBoundingClientRect();
        return { width: canvas.width, height: canvas.height, cssWidth: rect.width, cssHeight: rect.height,
                 game: window.glowTest.state(), turn: getComputedStyle(document.getElementById('turn')).display,
                 // Where the full-screen button shows, it is off the game's frame.
                 buttonOverGame: (() => {
                   const b = document.getElementById('fullscreen');
                   if (getComputedStyle(b).display === 'none') return false;
                   const r = b.getBoundingClientRect();
                   return r.left < rect.right && r.right > rect.left && r.top < rect.bottom && r.bottom > rect.top;
                 })() };
      });
      const what = `${c.query || 'default'}: ${JSON.stringify(got)}`;
      if (got.game.width !== got.width || got.game.height !== got.height) throw new Error('the game frame is not the canvas: ' + what);
      if (Math.abs(got.width / got.height - c.shape) > 0.01) throw new Error('wrong shape: ' + what);
      if (c.exact) {
        if (got.width !== Math.round(got.cssWidth * 3) || got.height !== Math.round(got.cssHeight * 3)) {
          throw new Error('the backing store is not the CSS size times 3: ' + what);
        }
      } else if (got.width * got.height > cap * 1.01 || got.width * got.height < cap * 0.95) {
        throw new Error('not the capped size: ' + what);
      }
      if (got.turn !== 'none') throw new Error('the turn hint shows on an upright phone: ' + what);
      if (got.buttonOverGame) throw new Error('the full-screen button covers the game: ' + what);
      // Held sideways: the portrait game letterboxed, and the gentle hint.
      await page.setViewport({ ...phone, width: 844, height: 390 });
      await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display !== 'none', { timeout: 5000 })
        .catch(() => { throw new Error('no turn hint on a phone held sideways: ' + what); });
      await page.close();
    }
  },

  async rotate(ctx) {
    // device=page follows the page: after the viewport turns, the running screen keeps its frame
    // (and takes presses where it shows them), and the next screen is laid out and shown at the
    // new size, as a native run at that size shows it.
    const folder = path.join(work, 'rotate');
    nativeRun(folder, null, 'tap 921 384\nwait 0.2\ntap 511 406\nwait 0.5\nshot next.png\n', ['--window', '1024x768']);
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=page`);
    const before = await page.evaluate(() => window.glowTest.state());
    if (before.width !== 768 || before.height !== 1024) throw new Error('device=page at 768 x 1024 gave ' + JSON.stringify(before));
    await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
    // The page hears of the turn in a resize event of its own, which may come after setViewport
    // returns: until it has refitted the frame, the frame's place on the page is the old one.
    await page.waitForFunction(() => document.getElementById('game').getBoundingClientRect().height <= window.innerHeight,
      { timeout: 10000 });
    await page.evaluate(() => { window.glowTest.step(1); window.glowTest.present(); });
    const turned = await page.evaluate(() => window.glowTest.state());
    if (turned.width !== 768 || turned.height !== 1024) throw new Error('the running screen changed its frame: ' + JSON.stringify(turned));
    // The title's next arrow, then the make-up card, where the title shows them now (letterboxed in
    // the turned page).
    const rect = await page.evaluate(() => { const r = document.getElementById('game').getBoundingClientRect(); return [r.left, r.top, r.width]; });
    const scale = rect[2] / 768;
    for (const [x, y, frames] of [[691, 512, 12], [383, 541, 1]]) {
      await page.mouse.move(rect[0] + x * scale, rect[1] + y * scale);
      await page.mouse.down();
      await page.evaluate(() => window.glowTest.step(1));
      await page.mouse.up();
      await page.evaluate((n) => window.glowTest.step(n), frames);
    }
    await playInPage(page, 'wait 0.5\nshot next.png\n', async (name, pixels) => {
      compareFrames('the next screen after turning the page', pixels, nativeShot(folder, name), folder);
    });
    const after = await page.evaluate(() => window.glowTest.state());
    if (after.width !== 1024 || after.height !== 768) throw new Error('the next screen did not take the new size: ' + JSON.stringify(after));
    await page.close();
  },

  async offline(ctx) {
    // After one visit the service worker is active and a reload with the server stopped still
    // shows the title; a new build (a new version) replaces the old cache at the next visit.
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'glow-site-'));
    fs.cpSync(site, copy, { recursive: true });
    const own = await startServer(copy);
    const page = await ctx.newPage();
    try {
      const folder = path.join(work, 'offline');
      nativeRun(folder, 'ipad', 'shot first.png\ntap 20 1000\nframes 1\ntap 383 541\nwait 1\nshot spa.png\n');
      await openGame(page, `${own.base}?test=1&device=ipad`);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
      const version = JSON.parse(fs.readFileSync(path.join(copy, 'build.json'), 'utf8')).version;
      const keys = await page.evaluate(() => caches.keys());
      if (JSON.stringify(keys) !== JSON.stringify(['glowparlour-' + version])) throw new Error('caches: ' + JSON.stringify(keys));
      // The files fetched after the first frame (the sounds) are kept with the rest.
      const later = JSON.parse(fs.readFileSync(path.join(copy, 'build.json'), 'utf8')).later;
      const cached = await page.evaluate((v) => caches.open('glowparlour-' + v).then((c) => c.keys())
        .then((r) => r.map((q) => decodeURIComponent(new URL(q.url).pathname))), version);
      const notKept = later.filter((f) => !cached.includes('/' + f));
      if (later.length === 0 || notKept.length) throw new Error('not kept offline: ' + JSON.stringify(notKept));

      // A new build: its service worker, with a new version, takes over at the next visit.
      const swFile = path.join(copy, 'sw.js');
      fs.writeFileSync(swFile, fs.readFileSync(swFile, 'utf8').replace(version, 'newer' + version));
      fs.rmSync(swFile + '.gz', { force: true });
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction((v) => caches.keys().then((k) => k.length === 1 && k[0] === 'glowparlour-newer' + v), { timeout: 30000 }, version)
        .catch(async () => { throw new Error('the new build did not replace the cache: ' + JSON.stringify(await page.evaluate(() => caches.keys()))); });

      // The tall phone's package is fetched on demand only, and kept once fetched.
      const tallFolder = path.join(work, 'offline-tall');
      nativeRun(tallFolder, 'iphone5', 'shot first.png\n');
      await openGame(page, `${own.base}?test=1&device=iphone5`);
      const kept = await page.evaluate((v) => caches.open('glowparlour-newer' + v)
        .then((c) => c.keys()).then((r) => r.map((q) => new URL(q.url).pathname)), version);
      if (!kept.some((f) => f.endsWith('/glowparlour-tall.data'))) throw new Error('the tall package was not kept: ' + kept.join(' '));

      own.server.kill();
      await new Promise((r) => own.server.once('exit', r));
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction('window.glowReady === true || window.glowStartError !== undefined', { timeout: 60000 });
      compareFrames('tall title with the server stopped', await canvasPixels(page), nativeShot(tallFolder, 'first.png'), tallFolder);
      await page.goto(`${own.base}?test=1&device=ipad`, { waitUntil: 'load' });
      await page.waitForFunction('window.glowReady === true || window.glowStartError !== undefined', { timeout: 60000 });
      compareFrames('title with the server stopped', await canvasPixels(page), nativeShot(folder, 'first.png'), folder);
      // And its music, from the offline copy, at the first touch.
      await playInPage(page, 'tap 20 1000\nframes 1\n', () => {});
      await page.waitForFunction(() => window.glowTest.audioState().musicSounding, { timeout: 20000 })
        .catch(async () => { throw new Error('no music offline: ' + JSON.stringify(await page.evaluate(() => window.glowTest.audioState()))); });
      // And another screen's pictures.
      await laterArrived(page);
      const states = await page.evaluate(() => window.glowTest.laterFiles());
      if (Object.values(states).some((state) => state !== 'arrived')) throw new Error('offline, later files: ' + JSON.stringify(states));
      await playInPage(page, 'tap 383 541\nwait 1\nshot spa.png\n', async (name, pixels) => {
        compareFrames('the spa with the server stopped', pixels, nativeShot(folder, name), folder);
      });
    } finally {
      await page.close();
      own.server.kill();
      fs.rmSync(copy, { recursive: true, force: true });
    }
  },

  async manifest(ctx) {
    // Installable: the browser reads the manifest without errors; it names the game, is portrait,
    // standalone or full screen, and its icons exist at the sizes it says.
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=ipad`);
    const session = await page.createCDPSession();
    const { errors, data, url } = await session.send('Page.getAppManifest');
    if (!data || errors.length) throw new Error(`manifest ${url}: ${JSON.stringify(errors)}`);
    const m = JSON.parse(data);
    if (m.name !== 'Glow Parlour' || !m.short_name || !['standalone', 'fullscreen'].includes(m.display) ||
        m.orientation !== 'portrait' || !/^#[0-9a-f]{6}$/i.test(m.theme_color) || !/^#[0-9a-f]{6}$/i.test(m.background_color)) {
      throw new Error('manifest fields: ' + data);
    }
    const sizes = new Set();
    for (const icon of m.icons) {
      const response = await fetch(new URL(icon.src, url));
      if (!response.ok) throw new Error(`icon ${icon.src}: HTTP ${response.status}`);
      const bytes = Buffer.from(await response.arrayBuffer());
      if (icon.type === 'image/png') {
        const png = decodePng(bytes);
        if (`${png.width}x${png.height}` !== icon.sizes) throw new Error(`icon ${icon.src} is ${png.width}x${png.height}, not ${icon.sizes}`);
        sizes.add(icon.sizes);
      } else if (!bytes.toString('utf8').includes('<svg')) {
        throw new Error(`icon ${icon.src} is not an SVG`);
      }
    }
    for (const needed of ['192x192', '512x512']) if (!sizes.has(needed)) throw new Error('no icon of ' + needed);
    const favicon = await fetch(new URL('favicon.ico', url));
    if (!favicon.ok) throw new Error('favicon.ico: HTTP ' + favicon.status);
    await page.close();
  },

  async missing(ctx) {
    const missing = 'Title-ipad.png';
    const folder = path.join(work, 'missing');
    const fewer = path.join(folder, 'assets');
    fs.rmSync(folder, { recursive: true, force: true });
    fs.cpSync(assets, fewer, { recursive: true });
    fs.rmSync(path.join(fewer, missing));
    nativeRun(folder, 'ipad', 'wait 0.5\nshot missing.png\n', ['--assets', fewer]);
    nativeRun(path.join(folder, 'whole'), 'ipad', 'wait 0.5\nshot whole.png\n');
    const page = await ctx.newPage();
    await openGame(page, `${ctx.base}?test=1&device=ipad&missing=${missing}`);
    await playInPage(page, 'wait 0.5\nshot missing.png\n', async (name, pixels) => {
      compareFrames('title without ' + missing, pixels, nativeShot(folder, name), folder);
      if (!framesDiffer(pixels, nativeShot(path.join(folder, 'whole'), 'whole.png'))) {
        throw new Error(`the frame without ${missing} looks like the whole title: no placeholder shows`);
      }
    });
    await page.close();
  },

  async recording(ctx) {
    // ?record=1 outside test mode: the page's own frames on their fixed step, the player's clicks
    // on the canvas; the page's "Save recording" button offers the session as a script, which the
    // native build replays headless to its end line (exit 0). Cut short (no end line) it stops
    // with exit 3 and names the frame where the recording stops.
    const folder = path.join(work, 'recording');
    fs.rmSync(folder, { recursive: true, force: true });
    fs.mkdirSync(folder, { recursive: true });
    const page = await ctx.newPage();
    await page.evaluateOnNewDocument(() => {
      window.glowBlobs = [];
      const make = URL.createObjectURL.bind(URL);
      URL.createObjectURL = (blob) => { window.glowBlobs.push(blob); return make(blob); };
    });
    await openGame(page, `${ctx.base}?record=1&device=ipad`);
    const rect = await page.evaluate(() => { const r = document.getElementById('game').getBoundingClientRect(); return [r.left, r.top, r.width]; });
    const scale = rect[2] / 768;
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    // The next arrow, the previous one, then the spa card (its particles follow the page's seed).
    for (const [x, y, ms] of [[691, 512, 400], [77, 512, 400], [383, 541, 1200]]) {
      await page.mouse.move(rect[0] + x * scale, rect[1] + y * scale);
      await page.mouse.down();
      await pause(50);
      await page.mouse.up();
      await pause(ms);
    }
    await page.click('#save-recording');
    await page.waitForFunction(() => window.glowBlobs.some((b) => b.type === 'text/plain'), { timeout: 10000 });
    const text = await page.evaluate(() => window.glowBlobs.filter((b) => b.type === 'text/plain').pop().text());
    const downloads = await page.evaluate(() => window.glowTest.downloads);
    await page.close();
    if (!downloads.some((d) => /^GlowParlour-\d{8}-\d{6}\.script$/.test(d.name))) {
      throw new Error('downloads offered: ' + JSON.stringify(downloads));
    }
    const lines = text.trim().split('\n');
    if (!lines.some((l) => /^session 768x1024 \d+$/.test(l))) throw new Error('no session header in the recording');
    if (lines.filter((l) => /^down /.test(l)).length !== 3 || lines.filter((l) => /^up /.test(l)).length !== 3) {
      throw new Error('the recording does not hold the three clicks:\n' + text);
    }
    if (!lines.some((l) => /^checkpoint /.test(l))) throw new Error('no checkpoint at the change of screen:\n' + text);
    const end = lines[lines.length - 1].match(/^end (\d+) [0-9a-f]{16}$/);
    if (!end) throw new Error('the recording does not end with its end line:\n' + text);

    const replay = (name, body) => {
      fs.writeFileSync(path.join(folder, name), body);
      return childProcess.spawnSync(native, ['--headless', '--window', '768x1024', '--data-dir', path.join(folder, 'data-' + name),
        '--script', name], { cwd: folder, encoding: 'utf8', env: { ...process.env, GLOW_LOG_LEVEL: 'error' } });
    };
    const whole = replay('whole.script', text);
    if (whole.status !== 0) throw new Error(`the native replay failed (${whole.status}): ${whole.stderr}`);
    const short = replay('short.script', lines.slice(0, -1).join('\n') + '\n');
    const frames = Number(end[1]);
    if (short.status !== 3 || !new RegExp(`cut short: it stops at frame ${frames}\\b`).test(short.stderr)) {
      throw new Error(`the recording cut short replayed with ${short.status}: ${short.stderr}`);
    }
  }
};

async function figures(ctx) {
  const sizes = {};
  for (const file of ['glowparlour.wasm', 'glowparlour.js', 'glowparlour.data', 'index.html']) {
    const bytes = fs.readFileSync(path.join(site, file));
    sizes[file] = { bytes: bytes.length, gzipped: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  const result = { sizes, devices: {} };
  for (const device of Object.keys(DEVICES)) {
    const page = await ctx.newPage();
    await page.setViewport(VIEWPORT);
    // Every navigation downloads the site again (no browser cache), from a server that has
    // compressed its files once already, as a web host would have them ready.
    await page.setCacheEnabled(false);
    const url = `${ctx.base}?device=${device}`;
    const firstFrames = [];
    let timeline = null;
    for (let i = 0; i < 1 + FIRST_FRAME_RUNS; ++i) {
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction('window.glowTest && window.glowTest.firstFrameMs() !== null', { timeout: 60000 });
      if (i > 0) firstFrames.push(await page.evaluate(() => window.glowTest.firstFrameMs()));
      if (i === FIRST_FRAME_RUNS) timeline = await page.evaluate(() => window.glowTest.timeline());
    }
    firstFrames.sort((a, b) => a - b);
    // A measurement, not a check: let the page run its animation frames for a while.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
    await page.evaluate(() => window.glowTest.resetStats());
    const started = Date.now();
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 3000)));
    const stats = await page.evaluate(() => window.glowTest.stats());
    stats.framesPerSecond = stats.frames / ((Date.now() - started) / 1000);
    result.devices[device] = { firstFrameMsMedian: firstFrames[firstFrames.length >> 1], firstFrameMs: firstFrames, timeline, ...stats };
    await page.close();
  }
  console.log(JSON.stringify(result, null, 2));
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`no site in ${site} (run make web)`);
  if (!figuresOnly && !fs.existsSync(native)) throw new Error(`no native executable ${native} (run make build)`);
  fs.mkdirSync(work, { recursive: true });
  const { server, base } = await startServer();
  const { browser, profile } = await launchBrowser();
  let failed = 0;
  try {
    if (figuresOnly) {
      await figures({ base, newPage: () => browser.newPage() });
      return 0;
    }
    for (const [name, run] of Object.entries(cases)) {
      if (onlyCase && onlyCase !== name) continue;
      // Each case in a fresh context of its own: no storage carried over from another case.
      const context = await browser.createBrowserContext();
      const ctx = {
        base,
        newPage: async () => {
          const page = await context.newPage();
          await page.setViewport(VIEWPORT);
          return page;
        }
      };
      const started = Date.now();
      try {
        await run(ctx);
        console.log(`[  PASSED  ] web.${name} (${Date.now() - started} ms)`);
      } catch (error) {
        ++failed;
        console.log(`[  FAILED  ] web.${name}: ${error.message}`);
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failed === 0 ? 'browser test: all cases passed' : `browser test: ${failed} case(s) failed`);
  return failed === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (error) => {
  console.error('browser test: ' + (error.stack || error));
  process.exit(1);
});
