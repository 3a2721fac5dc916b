#!/usr/bin/env node
// make bench-web: the browser build's figures, measured in Debian's chromium (puppeteer-core) on
// the site that `make web` wrote, served by scripts/serve-web:
//   first visit   bytes on the wire before the title is playable: every file but those the page
//                 fetches only after the first frame (CDP's encodedDataLength, each response
//                 counted as the build's gzip copy would be sent where chromium took the brotli
//                 one, as it may from this machine's own address), PASS or MISS beside the goal
//                 (2.0 MB); the whole visit's bytes once the files fetched after the first frame
//                 (the other screens' pictures, the sounds) have come too; the first visit as a
//                 browser that takes brotli gets it (the .br copies in place of the .gz ones); and
//                 the first frame's time after navigation: cold (a fresh profile) and from the
//                 offline copy (service worker, browser offline)
//   idle          main-thread share of one core on the still title over 10 s (Performance.getMetrics:
//                 TaskDuration over Timestamp) at 768 x 1024 and 1536 x 2048; goal at most 1%
//   dragging      frames a second while the spa's bubble tool is dragged across the face at the
//                 phone size the page picks (390 x 844 at ratio 3), under 4x CPU throttling; goal 60
// Medians of several runs where a run is short. Prints a table and the figures as JSON.
//   node tests/web/web_bench.js [--site build-web/site] [--runs 5] [--idle-seconds 10]
'use strict';
const fs = require('fs');
const path = require('path');

const { repo, option, startServer: serveSite, launchChromium } = require('./chromium_harness');
const site = path.resolve(option('site', path.join(repo, 'build-web', 'site')));
const RUNS = Number(option('runs', '5'));
const IDLE_SECONDS = Number(option('idle-seconds', '10'));
const DRAG_SECONDS = 4;
const FIRST_VISIT_GOAL = 2.0e6;
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const TABLET = { width: 768, height: 1024, deviceScaleFactor: 1 };

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));  // real time is what is measured here

function startServer() { return serveSite(site); }

function launch() { return launchChromium({ prefix: 'glow-bench', protocolTimeout: 180000 }); }

async function waitFirstFrame(page) {
  await page.waitForFunction('(window.glowTest && window.glowTest.firstFrameMs() !== null) || window.glowStartError !== undefined',
    { timeout: 120000 });
  const error = await page.evaluate(() => window.glowStartError);
  if (error) throw new Error('the game did not start: ' + error);
  return page.evaluate(() => window.glowTest.firstFrameMs());
}

async function firstVisit(browser, base, build) {
  const bytes = [], whole = [], brotli = [], cold = [], offline = [];
  for (let i = 0; i < RUNS; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(TABLET);
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    // Bytes as a gzip-only browser would get them, and as one that takes brotli: chromium asks
    // for brotli on some http hosts too (this machine's own address), so each response's bytes
    // are counted as sent and then, where the site has the other copy, as that copy would be.
    const first = { wire: 0, gzip: 0, brotli: 0 }, rest = { wire: 0, gzip: 0, brotli: 0 };
    const encoded = new Map();  // request id -> { file, encoding } of a site file sent compressed
    // The files the page fetches only after the first frame: counted apart, so the first visit's
    // figure is what came before the title could be played, however fast the later ones follow.
    const laterFiles = new Set(build.later || []);
    const later = new Set();  // their request ids
    session.on('Network.requestWillBeSent', (e) => {
      if (laterFiles.has(decodeURIComponent(new URL(e.request.url).pathname.slice(1)))) later.add(e.requestId);
    });
    session.on('Network.responseReceived', (e) => {
      const headers = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
      const encoding = headers['content-encoding'];
      if (encoding === 'gzip' || encoding === 'br') {
        encoded.set(e.requestId, { file: decodeURIComponent(new URL(e.response.url).pathname.slice(1)) || 'index.html', encoding });
      }
    });
    session.on('Network.loadingFinished', (e) => {
      const sum = later.has(e.requestId) ? rest : first;
      let gzip = e.encodedDataLength, brotli = e.encodedDataLength;
      const sent = encoded.get(e.requestId);
      if (sent && fs.existsSync(path.join(site, sent.file + '.br')) && fs.existsSync(path.join(site, sent.file + '.gz'))) {
        const saves = fs.statSync(path.join(site, sent.file + '.gz')).size - fs.statSync(path.join(site, sent.file + '.br')).size;
        if (sent.encoding === 'gzip') brotli -= saves; else gzip += saves;
      }
      sum.wire += e.encodedDataLength;
      sum.gzip += gzip;
      sum.brotli += brotli;
    });
    await page.goto(`${base}?device=ipad`, { waitUntil: 'load' });
    cold.push(await waitFirstFrame(page));
    // The rest of the visit: what the page fetches after the first frame.
    await page.waitForFunction(() => Object.values(window.glowTest.laterFiles()).every((s) => s === 'arrived' || s === 'failed'),
      { timeout: 120000 });
    const states = await page.evaluate(() => window.glowTest.laterFiles());
    const failed = Object.keys(states).filter((f) => states[f] !== 'arrived');
    if (failed.length) throw new Error('files after the first frame did not arrive: ' + failed.join(', '));
    await sleep(200);  // the last loadingFinished events
    bytes.push(first.gzip);
    brotli.push(first.brotli);
    whole.push(first.gzip + rest.gzip);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    offline.push(await waitFirstFrame(page));
    await context.close();
  }
  return { bytes: median(bytes), wholeBytes: median(whole), brotliBytes: median(brotli), coldMs: median(cold), offlineMs: median(offline), coldRuns: cold, offlineRuns: offline };
}

async function idleShare(browser, base, device) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(TABLET);
  await page.goto(`${base}?device=${device}`, { waitUntil: 'load' });
  await waitFirstFrame(page);
  await sleep(1000);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  await page.evaluate(() => window.glowTest.resetStats());
  const a = await metric();
  await sleep(IDLE_SECONDS * 1000);
  const b = await metric();
  const stats = await page.evaluate(() => window.glowTest.stats());
  await context.close();
  return { share: (b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp), frames: stats.frames, puts: stats.puts };
}

async function dragging(browser, base, query = '') {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  await page.goto(base + query, { waitUntil: 'load' });
  await waitFirstFrame(page);
  // Design (768 x 1024) points to the page's CSS pixels, through the canvas's place on the page.
  const rect = await page.evaluate(() => { const r = document.getElementById('game').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height }; });
  const at = (x, y) => [rect.left + x * rect.width / 768, rect.top + y * rect.height / 1024];
  const tap = async (x, y) => { await page.mouse.click(...at(x, y)); await sleep(150); };
  await tap(383, 541);  // the spa card
  await sleep(1200);
  await tap(210, 879);  // the shampoo bottle
  await sleep(1200);
  await tap(680, 484);  // the eye pads
  await tap(680, 653);
  await sleep(500);
  const size = await page.evaluate(() => window.glowTest.state());
  const session = await page.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.mouse.move(...at(525, 939));
  await page.mouse.down();
  await page.evaluate(() => window.glowTest.resetStats());
  const started = Date.now();
  const path = [[525, 939], [273, 363], [471, 597], [300, 450], [500, 700]];
  let leg = 0;
  while (Date.now() - started < DRAG_SECONDS * 1000) {
    const [x0, y0] = path[leg % path.length], [x1, y1] = path[(leg + 1) % path.length];
    for (let i = 1; i <= 20; ++i) await page.mouse.move(...at(x0 + (x1 - x0) * i / 20, y0 + (y1 - y0) * i / 20));
    ++leg;
  }
  const seconds = (Date.now() - started) / 1000;
  const stats = await page.evaluate(() => window.glowTest.stats());
  await page.mouse.up();
  await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await context.close();
  return { width: size.width, height: size.height, framesPerSecond: stats.frames / seconds, composeMs: stats.composeMs,
           presentMs: stats.presentMs, frameMs: stats.frameMs, pixelsPutPerFrame: stats.pixelsPut / Math.max(1, stats.frames) };
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`no site in ${site} (run make web)`);
  const build = JSON.parse(fs.readFileSync(path.join(site, 'build.json'), 'utf8'));
  const { server, base } = await startServer();
  const { browser, profile } = await launch();
  try {
    const visit = await firstVisit(browser, base, build);
    const idle = { ipad: await idleShare(browser, base, 'ipad'), 'ipad-retina': await idleShare(browser, base, 'ipad-retina') };
    const drag = await dragging(browser, base);
    // Smaller frames on the same phone, for the frame cap's choice.
    const smaller = {};
    for (const size of ['960x1280', '768x1024']) smaller[size] = await dragging(browser, base, '?window=' + size);
    const kb = (n) => (n / 1024).toFixed(0) + ' KB';
    const pc = (x) => (x * 100).toFixed(2) + '%';
    console.log(`Glow Parlour in chromium, build ${build.version}`);
    const mb = (n) => (n / 1e6).toFixed(2) + ' MB';  // the goal's megabytes: 10^6 bytes
    const verdict = visit.bytes <= FIRST_VISIT_GOAL ? 'PASS' : 'MISS';
    console.log(`first visit, bytes on the wire     ${kb(visit.bytes)} (${mb(visit.bytes)}; goal at most ${mb(FIRST_VISIT_GOAL)}) ${verdict}` +
      ' (until the first frame: the title playable)');
    console.log(`  the whole visit, everything      ${kb(visit.wholeBytes)} (${mb(visit.wholeBytes)}; the other screens' pictures and the sounds after the first frame)`);
    console.log(`first visit, taking brotli (br)    ${kb(visit.brotliBytes)} (${mb(visit.brotliBytes)}; goal at most ${mb(FIRST_VISIT_GOAL)}) ` +
      (visit.brotliBytes <= FIRST_VISIT_GOAL ? 'PASS' : 'MISS'));
    console.log(`first frame, cold                   ${visit.coldMs.toFixed(0)} ms (median of ${RUNS})`);
    console.log(`first frame, from the offline copy  ${visit.offlineMs.toFixed(0)} ms (median of ${RUNS})`);
    for (const [device, r] of Object.entries(idle)) {
      console.log(`idle title ${device.padEnd(12)}            ${pc(r.share)} of a core over ${IDLE_SECONDS} s (goal at most 1%; ${r.frames} frames, ${r.puts} puts)`);
    }
    console.log(`dragging at ${drag.width} x ${drag.height}, CPU / 4     ${drag.framesPerSecond.toFixed(1)} fps (goal 60; ` +
      `compose ${drag.composeMs.toFixed(2)} ms, put ${drag.presentMs.toFixed(2)} ms, frame ${drag.frameMs.toFixed(2)} ms, ` +
      `${Math.round(drag.pixelsPutPerFrame)} pixels put a frame)`);
    for (const [size, d] of Object.entries(smaller)) {
      console.log(`  the same at ${size.replace('x', ' x ')}, CPU / 4    ${d.framesPerSecond.toFixed(1)} fps (compose ${d.composeMs.toFixed(2)} ms, ` +
        `frame ${d.frameMs.toFixed(2)} ms)`);
    }
    console.log(JSON.stringify({ build: build.version, sizes: build.sizes, firstVisit: visit, idle, drag, smaller }, null, 1));
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error('web bench: ' + (error.stack || error));
  process.exit(1);
});
