#!/usr/bin/env node
// Tests of scripts/serve-web against the real server process on 127.0.0.1, over a small site in a
// scratch folder: what each kind of bad request gets, that the server keeps serving after every
// one of them, that nothing outside the site is served (symbolic links included), and the caching
// answers (ETag, Last-Modified, 304) and the pre-compressed files. As root the server runs as
// nobody, so that a file with no read permission really cannot be opened.
//   node --test tests/web/serve_web_test.js
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const server = path.resolve(__dirname, '..', '..', 'scripts', 'serve-web');
const asRoot = process.getuid && process.getuid() === 0;
let scratch, site, base, child;

function request(urlPath, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    // A raw path: the client must not tidy up what a hostile one would send as it is.
    const req = http.request({ host: '127.0.0.1', port: base, path: urlPath, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

async function stillServing() {
  const res = await request('/page.js');
  assert.equal(res.status, 200, 'the server stopped serving');
  assert.equal(res.body.toString(), 'console.log("page");\n');
}

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'glow-serve-'));
  fs.chmodSync(scratch, 0o755);
  site = path.join(scratch, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), '<!DOCTYPE html><title>t</title>\n');
  fs.writeFileSync(path.join(site, 'page.js'), 'console.log("page");\n');
  fs.writeFileSync(path.join(site, 'sub', 'inner.json'), '{"inner":true}\n');
  fs.writeFileSync(path.join(site, 'locked.js'), 'secret\n');
  fs.chmodSync(path.join(site, 'locked.js'), 0o000);
  fs.writeFileSync(path.join(scratch, 'outside.txt'), 'outside the site\n');
  fs.symlinkSync(path.join(scratch, 'outside.txt'), path.join(site, 'out-link.txt'));
  fs.symlinkSync(scratch, path.join(site, 'out-dir'));
  fs.symlinkSync(path.join(site, 'page.js'), path.join(site, 'in-link.js'));
  fs.symlinkSync(path.join(site, 'nowhere'), path.join(site, 'dangling.js'));
  fs.symlinkSync(path.join(site, 'loop-b'), path.join(site, 'loop-a'));
  fs.symlinkSync(path.join(site, 'loop-a'), path.join(site, 'loop-b'));
  childProcess.execFileSync('mkfifo', [path.join(site, 'pipe.js')]);
  // A big, compressible file with its build-time gzip beside it.
  const big = 'let x = "glow parlour";\n'.repeat(4000);
  fs.writeFileSync(path.join(site, 'big.js'), big);
  fs.writeFileSync(path.join(site, 'big.js.gz'), zlib.gzipSync(big, { level: 9 }));
  // Files with build-time brotli and gzip copies beside them; the stale one's brotli copy is older.
  for (const name of ['brotli.js', 'stale.js']) {
    const text = `let y = "${name}";\n`.repeat(3000);
    fs.writeFileSync(path.join(site, name), text);
    fs.writeFileSync(path.join(site, name + '.gz'), zlib.gzipSync(text, { level: 9 }));
    fs.writeFileSync(path.join(site, name + '.br'), zlib.brotliCompressSync(text));
  }
  const old = new Date(Date.now() - 3600 * 1000);
  fs.utimesSync(path.join(site, 'stale.js.br'), old, old);
  for (const f of [site, path.join(site, 'sub')]) fs.chmodSync(f, 0o755);

  // As nobody, the server runs from a copy in the scratch folder: the checkout may sit where nobody
  // cannot reach (under /root).
  const script = asRoot ? path.join(scratch, 'serve-web') : server;
  if (asRoot) fs.copyFileSync(server, script);
  const command = asRoot ? 'setpriv' : process.execPath;
  const args = [script, '--port', '0', '--root', site];
  const fullArgs = asRoot ? ['--reuid=65534', '--regid=65534', '--clear-groups', process.execPath, ...args] : args;
  child = childProcess.spawn(command, fullArgs, { stdio: ['ignore', 'pipe', 'pipe'] });
  base = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolve(Number(m[1]));
    });
    child.once('exit', (code) => reject(new Error('the server exited at start: ' + code)));
  });
});

after(() => {
  if (child) child.kill();
  fs.rmSync(scratch, { recursive: true, force: true });
});

test('requests the server refuses, each followed by a good one', async () => {
  const cases = [
    { path: '/%00', status: 400 },
    { path: '/page.js%00.html', status: 400 },
    { path: '/%E0%A4%A', status: 400 },                 // broken percent-encoding
    { path: '/nothing-here.js', status: 404 },
    { path: '/sub/', status: 404 },                     // a folder with no index.html
    { path: '/sub', status: 404 },                      // a folder is not a file
    { path: '/../outside.txt', status: 404 },
    { path: '/%2e%2e/outside.txt', status: 404 },
    { path: '/sub/..%2f..%2foutside.txt', status: 404 },
    { path: '/out-link.txt', status: 404 },             // a link out of the site
    { path: '/out-dir/outside.txt', status: 404 },      // a linked folder out of the site
    { path: '/dangling.js', status: 404 },
    { path: '/loop-a', status: 404 },
    { path: '/pipe.js', status: 404 },                  // not a regular file: never opened for reading
    { path: '/locked.js', status: 500 },                // exists, but cannot be read
  ];
  for (const c of cases) {
    const res = await request(c.path);
    assert.equal(res.status, c.status, `${c.path} got ${res.status}`);
    assert.ok(!res.body.includes('outside the site\n'), `${c.path} leaked a file from outside`);
    await stillServing();
  }
});

test('methods other than GET and HEAD are refused', async () => {
  for (const method of ['POST', 'PUT', 'DELETE']) {
    const res = await request('/page.js', {}, method);
    assert.equal(res.status, 405, method);
    assert.equal(res.headers.allow, 'GET, HEAD');
  }
  const head = await request('/page.js', {}, 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal(Number(head.headers['content-length']), fs.statSync(path.join(site, 'page.js')).size);
});

test('files in the site are served, links inside it too', async () => {
  const cases = [
    { path: '/', body: '<!DOCTYPE html><title>t</title>\n', type: /^text\/html/ },
    { path: '/index.html', body: '<!DOCTYPE html><title>t</title>\n', type: /^text\/html/ },
    { path: '/sub/inner.json', body: '{"inner":true}\n', type: /^application\/json/ },
    { path: '/in-link.js', body: 'console.log("page");\n', type: /^text\/javascript/ },
    { path: '/page.js?v=3', body: 'console.log("page");\n', type: /^text\/javascript/ },
  ];
  for (const c of cases) {
    const res = await request(c.path);
    assert.equal(res.status, 200, c.path);
    assert.equal(res.body.toString(), c.body, c.path);
    assert.match(res.headers['content-type'], c.type, c.path);
  }
});

test('a file deleted and written again while it is requested never stops the server', async () => {
  const file = path.join(site, 'churn.js');
  let churning = true;
  const churn = (async () => {
    for (let i = 0; churning; ++i) {
      try { fs.unlinkSync(file); } catch (e) { /* not there yet */ }
      await new Promise((r) => setImmediate(r));
      fs.writeFileSync(file, 'churn ' + i + '\n');
      await new Promise((r) => setImmediate(r));
    }
  })();
  const seen = new Set();
  try {
    for (let i = 0; i < 300; ++i) {
      const res = await request('/churn.js');
      seen.add(res.status);
      assert.ok(res.status === 200 || res.status === 404, 'got ' + res.status);
      if (res.status === 200) assert.match(res.body.toString(), /^(churn \d+\n)?$/);
    }
  } finally {
    churning = false;
    await churn;
  }
  assert.ok(seen.has(200), 'the file was never served');
  await stillServing();
});

test('ETag and Last-Modified, answered with 304 when the client has the file', async () => {
  const first = await request('/page.js');
  assert.equal(first.status, 200);
  const etag = first.headers.etag, modified = first.headers['last-modified'];
  assert.ok(etag && /^"[^"]+"$/.test(etag), 'no ETag: ' + etag);
  assert.equal(new Date(modified).getTime(), Math.floor(fs.statSync(path.join(site, 'page.js')).mtimeMs / 1000) * 1000);
  const later = new Date(Date.parse(modified) + 60000).toUTCString();
  const earlier = new Date(Date.parse(modified) - 60000).toUTCString();
  const cases = [
    { headers: { 'If-None-Match': etag }, status: 304 },
    { headers: { 'If-None-Match': `"other", ${etag}` }, status: 304 },
    { headers: { 'If-None-Match': '*' }, status: 304 },
    { headers: { 'If-None-Match': '"other"' }, status: 200 },
    { headers: { 'If-Modified-Since': modified }, status: 304 },
    { headers: { 'If-Modified-Since': later }, status: 304 },
    { headers: { 'If-Modified-Since': earlier }, status: 200 },
    { headers: { 'If-Modified-Since': 'not a date' }, status: 200 },
    // An ETag that does not match wins over a date that would.
    { headers: { 'If-None-Match': '"other"', 'If-Modified-Since': later }, status: 200 },
  ];
  for (const c of cases) {
    const res = await request('/page.js', c.headers);
    assert.equal(res.status, c.status, JSON.stringify(c.headers));
    if (c.status === 304) {
      assert.equal(res.body.length, 0);
      assert.equal(res.headers.etag, etag);
    } else {
      assert.equal(res.body.toString(), 'console.log("page");\n');
    }
  }
  // A changed file is a new ETag.
  const file = path.join(site, 'page.js');
  const mtime = fs.statSync(file).mtime;
  fs.utimesSync(file, mtime, new Date(mtime.getTime() + 5000));
  const changed = await request('/page.js', { 'If-None-Match': etag });
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.etag, etag);
});

test('brotli for clients that accept it when the build wrote one as new as the file, else gzip', async () => {
  const cases = [
    { path: '/brotli.js', accept: 'gzip, deflate, br', coding: 'br', built: true },
    { path: '/brotli.js', accept: 'br', coding: 'br', built: true },
    { path: '/brotli.js', accept: 'br;q=0, gzip', coding: 'gzip', built: true },
    { path: '/brotli.js', accept: 'gzip', coding: 'gzip', built: true },
    { path: '/brotli.js', accept: undefined, coding: undefined },
    { path: '/stale.js', accept: 'gzip, br', coding: 'gzip', built: true },  // the .br is older
    { path: '/big.js', accept: 'gzip, br', coding: 'gzip', built: true },  // no .br beside it
  ];
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
  const suffix = { br: '.br', gzip: '.gz' };
  for (const c of cases) {
    const res = await request(c.path, c.accept ? { 'Accept-Encoding': c.accept } : {});
    assert.equal(res.status, 200, JSON.stringify(c));
    assert.equal(res.headers['content-encoding'], c.coding, JSON.stringify(c));
    const body = c.coding ? decode[c.coding](res.body) : res.body;
    assert.deepEqual(body, fs.readFileSync(path.join(site, c.path)), JSON.stringify(c));
    if (c.built) assert.deepEqual(res.body, fs.readFileSync(path.join(site, c.path + suffix[c.coding])), JSON.stringify(c));
  }
  // Each coding its own ETag, and a 304 only for the one the client holds.
  const br = await request('/brotli.js', { 'Accept-Encoding': 'br' });
  const gz = await request('/brotli.js', { 'Accept-Encoding': 'gzip' });
  assert.notEqual(br.headers.etag, gz.headers.etag);
  assert.equal((await request('/brotli.js', { 'Accept-Encoding': 'br', 'If-None-Match': br.headers.etag })).status, 304);
  assert.equal((await request('/brotli.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': br.headers.etag })).status, 200);
});

test('gzip for clients that accept it, from the build-time file when there is one', async () => {
  const big = fs.readFileSync(path.join(site, 'big.js'));
  const pre = fs.readFileSync(path.join(site, 'big.js.gz'));
  const cases = [
    { path: '/big.js', accept: 'gzip, deflate, br', encoded: true, bytes: pre },
    { path: '/big.js', accept: 'br', encoded: false },
    { path: '/big.js', accept: 'gzip;q=0', encoded: false },
    { path: '/big.js', accept: undefined, encoded: false },
    { path: '/page.js', accept: 'gzip', encoded: true },  // no .gz beside it: compressed here
  ];
  for (const c of cases) {
    const res = await request(c.path, c.accept ? { 'Accept-Encoding': c.accept } : {});
    assert.equal(res.status, 200, JSON.stringify(c));
    assert.equal(res.headers.vary, 'Accept-Encoding');
    assert.equal(res.headers['content-encoding'], c.encoded ? 'gzip' : undefined, JSON.stringify(c));
    const body = c.encoded ? zlib.gunzipSync(res.body) : res.body;
    assert.deepEqual(body, fs.readFileSync(path.join(site, c.path)), JSON.stringify(c));
    if (c.bytes) assert.deepEqual(res.body, c.bytes, 'the build-time gzip was not the one sent');
  }
  // The plain and the gzipped answer are different bytes: different ETags.
  const plain = await request('/big.js');
  const gz = await request('/big.js', { 'Accept-Encoding': 'gzip' });
  assert.notEqual(plain.headers.etag, gz.headers.etag);
  assert.equal((await request('/big.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': gz.headers.etag })).status, 304);
  assert.equal((await request('/big.js', { 'If-None-Match': gz.headers.etag })).status, 200);
  assert.equal(big.length, Number(plain.headers['content-length']));
});
