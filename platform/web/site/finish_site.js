#!/usr/bin/env node
// Finishes the browser build's site once the game is linked:
//   node finish_site.js --site SITE --source platform/web/site --icons ASSETS/icons
// copies the page, the web app manifest and the icons in; writes build.json (the build's version
// and the files' sizes, which the loading bar counts against), the service worker with that
// version and the files it keeps offline, favicon.ico, and a gzipped copy (NAME.gz) of each file
// that compresses, which the server sends to browsers that take gzip. The version is a hash of the
// files themselves, so the same build gives the same site and any change gives a new one.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function option(name) {
  const i = process.argv.indexOf('--' + name);
  if (i < 0 || i + 1 >= process.argv.length) throw new Error(`finish_site: --${name} is missing`);
  return path.resolve(process.argv[i + 1]);
}
const site = option('site');
const source = option('source');
const icons = option('icons');

const GAME_FILES = ['glowparlour.js', 'glowparlour.wasm', 'glowparlour.data'];
const ICON_SIZES = [16, 32, 48, 64, 128, 192, 256, 512];

function write(name, bytes) {
  const file = path.join(site, name);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  // Only when changed: the server's ETags and the browsers' copies stay valid across rebuilds.
  if (fs.existsSync(file) && fs.readFileSync(file).equals(Buffer.from(bytes))) return;
  fs.writeFileSync(file, bytes);
}

/** An .ico holding one PNG (every browser takes PNG inside an .ico). */
function icoOf(png, size) {
  const header = Buffer.alloc(22);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);  // an icon
  header.writeUInt16LE(1, 4);  // one image
  header.writeUInt8(size >= 256 ? 0 : size, 6);
  header.writeUInt8(size >= 256 ? 0 : size, 7);
  header.writeUInt16LE(1, 10);  // colour planes
  header.writeUInt16LE(32, 12);  // bits per pixel
  header.writeUInt32LE(png.length, 14);
  header.writeUInt32LE(22, 18);  // where the PNG starts
  return Buffer.concat([header, png]);
}

// Stand-in icons for an assets folder drawn before artgen drew the game's icons: a glowing pink disc.
function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
function standInPng(size) {
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const dx = (x + 0.5) / size - 0.5, dy = (y + 0.5) / size - 0.5, r = Math.hypot(dx, dy) * 2;
      const glow = Math.max(0, 1 - Math.hypot(dx + 0.12, dy + 0.14) * 2.2);
      const at = y * (size * 4 + 1) + 1 + x * 4;
      rows[at] = Math.round(208 + 47 * glow);
      rows[at + 1] = Math.round(64 + 180 * glow);
      rows[at + 2] = Math.round(138 + 110 * glow);
      rows[at + 3] = Math.round(255 * Math.min(1, Math.max(0, (1 - r) * size / 2)));
    }
  }
  const head = Buffer.alloc(13);
  head.writeUInt32BE(size, 0);
  head.writeUInt32BE(size, 4);
  head.writeUInt8(8, 8);
  head.writeUInt8(6, 9);  // RGBA
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', head),
    chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}
const STAND_IN_SVG = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64"><defs><radialGradient id="g" cx="38%" ' +
  'cy="36%"><stop offset="0" stop-color="#fff4fa"/><stop offset="1" stop-color="#d0408a"/></radialGradient></defs>' +
  '<circle cx="32" cy="32" r="31" fill="url(#g)"/></svg>\n';

for (const f of ['index.html', 'manifest.webmanifest']) write(f, fs.readFileSync(path.join(source, f)));
const iconFiles = ICON_SIZES.map((n) => `icons/glowparlour-${n}.png`).concat(['icons/glowparlour.svg']);
for (const [i, f] of iconFiles.entries()) {
  const from = path.join(icons, path.basename(f));
  if (fs.existsSync(from)) write(f, fs.readFileSync(from));
  else write(f, i < ICON_SIZES.length ? standInPng(ICON_SIZES[i]) : STAND_IN_SVG);
}
write('favicon.ico', icoOf(fs.readFileSync(path.join(site, 'icons', 'glowparlour-32.png')), 32));

const hash = crypto.createHash('sha256');
const sizes = {};
for (const f of ['index.html', ...GAME_FILES, 'manifest.webmanifest', ...iconFiles]) {
  const bytes = fs.readFileSync(path.join(site, f));
  hash.update(f).update(bytes);
  sizes[f] = bytes.length;
}
const version = hash.digest('hex').slice(0, 16);
write('build.json', JSON.stringify({ version, sizes }, null, 1) + '\n');
const offline = ['./', 'index.html', 'build.json', ...GAME_FILES, 'manifest.webmanifest', 'favicon.ico', ...iconFiles];
write('sw.js', fs.readFileSync(path.join(source, 'sw.js'), 'utf8').replace('@VERSION@', version)
  .replace('@FILES@', JSON.stringify(offline)));

// Gzipped copies at the strongest level, once here rather than on every server start; only where
// they save something (PNGs do not shrink).
for (const f of ['index.html', 'build.json', 'sw.js', 'manifest.webmanifest', 'favicon.ico', 'icons/glowparlour.svg', ...GAME_FILES]) {
  const file = path.join(site, f);
  const bytes = fs.readFileSync(file);
  const gz = zlib.gzipSync(bytes, { level: 9, memLevel: 9 });
  if (gz.length < bytes.length * 0.95) {
    write(f + '.gz', gz);
    // As new as what it compresses: the server sends a .gz only when it is not older.
    const { mtime } = fs.statSync(file);
    fs.utimesSync(file + '.gz', mtime, mtime);
  } else {
    fs.rmSync(file + '.gz', { force: true });
  }
}
console.log(`site ${site}: build ${version}`);
