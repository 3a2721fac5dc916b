#!/usr/bin/env node
// Finishes the browser build's site once the game is linked:
//   node finish_site.js --site SITE --source platform/web/site --icons ASSETS/icons
// copies the page, the web app manifest and the icons in; writes build.json (the build's version,
// the files' sizes, which the loading bar counts against, and the files the page fetches only
// after the first frame: the pictures the first screen does not show, in glowparlour-later.data,
// and the sounds in sounds/), the service worker with that
// version and the files it keeps offline, favicon.ico, and gzipped and brotli copies (NAME.gz,
// NAME.br) of each file that compresses, which the server sends to browsers that take them. The
// version is a hash of the files themselves, so the same build gives the same site and any change
// gives a new one.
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
// Fetched only for the tall-phone profile: kept offline once fetched, not on install.
const ON_DEMAND_FILES = ['glowparlour-tall.data'];
const ICON_SIZES = [16, 32, 48, 64, 128, 192, 256, 512];
// Fetched by the page after the first frame, and kept offline on install like the game's files.
// (Not the compressed copies this script made of them before.)
const LATER_FILES = ['glowparlour-later.data',
  ...fs.readdirSync(path.join(site, 'sounds')).filter((f) => !/\.(gz|br)$/.test(f)).sort().map((f) => 'sounds/' + f)];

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

for (const f of ['index.html', 'manifest.webmanifest']) write(f, fs.readFileSync(path.join(source, f)));
const iconFiles = ICON_SIZES.map((n) => `icons/glowparlour-${n}.png`).concat(['icons/glowparlour.svg']);
for (const f of iconFiles) {
  const from = path.join(icons, path.basename(f));
  if (!fs.existsSync(from)) throw new Error(`finish_site: the icon ${from} is missing (artgen draws it)`);
  write(f, fs.readFileSync(from));
}
write('favicon.ico', icoOf(fs.readFileSync(path.join(site, 'icons', 'glowparlour-32.png')), 32));

const hash = crypto.createHash('sha256');
const sizes = {};
for (const f of ['index.html', ...GAME_FILES, ...LATER_FILES, ...ON_DEMAND_FILES, 'manifest.webmanifest', ...iconFiles]) {
  const bytes = fs.readFileSync(path.join(site, f));
  hash.update(f).update(bytes);
  sizes[f] = bytes.length;
}
const version = hash.digest('hex').slice(0, 16);
write('build.json', JSON.stringify({ version, sizes, later: LATER_FILES }, null, 1) + '\n');
const offline = ['./', 'index.html', 'build.json', ...GAME_FILES, ...LATER_FILES, 'manifest.webmanifest', 'favicon.ico',
  ...iconFiles];
write('sw.js', fs.readFileSync(path.join(source, 'sw.js'), 'utf8').replace('@VERSION@', version)
  .replace('@FILES@', JSON.stringify(offline)).replace('@ON_DEMAND_FILES@', JSON.stringify(ON_DEMAND_FILES)));

// Compressed copies at the strongest levels, once here rather than on every server start: gzip
// for every browser, and brotli (a quarter smaller on the wasm) for those that take it; only where
// they save something (PNGs do not shrink). Brotli's window is the largest every browser takes
// (16 MB), so each copy is one window.
const BROTLI = {
  params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24 }
};
const compressed = [['.gz', (b) => zlib.gzipSync(b, { level: 9, memLevel: 9 })], ['.br', (b) => zlib.brotliCompressSync(b, BROTLI)]];
for (const f of ['index.html', 'build.json', 'sw.js', 'manifest.webmanifest', 'favicon.ico', 'icons/glowparlour.svg', ...GAME_FILES,
  ...LATER_FILES, ...ON_DEMAND_FILES]) {
  const file = path.join(site, f);
  const bytes = fs.readFileSync(file);
  for (const [suffix, compress] of compressed) {
    const packed = compress(bytes);
    if (packed.length < bytes.length * 0.95) {
      write(f + suffix, packed);
      // As new as what it compresses: the server sends a copy only when it is not older.
      const { mtime } = fs.statSync(file);
      fs.utimesSync(file + suffix, mtime, mtime);
    } else {
      fs.rmSync(file + suffix, { force: true });
    }
  }
}
console.log(`site ${site}: build ${version}`);
