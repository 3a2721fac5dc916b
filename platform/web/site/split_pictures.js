#!/usr/bin/env node
// Splits the download's pictures into those the first screen shows and the rest:
//   node split_pictures.js --assets DIR --first LIST --skip REGEX --out FIRST_DIR --later LATER_DATA
// FIRST_DIR gets every asset the first package holds: the pictures LIST names (one a line: what
// the title showed in a native run), every other file that is neither a picture, a sound nor an
// icon, and for each other picture a stand-in of the same name and pixel size (a transparent PNG
// of a few hundred bytes; the picture decoder goes by content, not by name), so a screen built
// before the rest arrived is laid out as it will be. LATER_DATA holds the other pictures
// themselves, fetched by the page after the first frame: a 4-byte little-endian length, that many
// bytes of JSON ([[name, size], ...]), then the files one after another. FIRST_DIR/later-pictures.txt
// names them, one a line. Pictures matching REGEX (the tall phone's package) and the sounds (plain
// files of the site) are in neither.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function option(name) {
  const i = process.argv.indexOf('--' + name);
  if (i < 0 || i + 1 >= process.argv.length) throw new Error(`split_pictures: --${name} is missing`);
  return process.argv[i + 1];
}
const assets = path.resolve(option('assets'));
const firstNames = new Set(fs.readFileSync(option('first'), 'utf8').split('\n').map((l) => l.trim()).filter(Boolean));
const skip = new RegExp(option('skip'));
const out = path.resolve(option('out'));
const laterData = path.resolve(option('later'));

const isPicture = (name) => /\.(png|jpe?g)$/i.test(name);

/** The pixel size of a PNG or JPEG file's bytes. */
function pictureSize(bytes, name) {
  if (bytes.length >= 24 && bytes.readUInt32BE(0) === 0x89504e47) {
    return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
  }
  if (bytes[0] === 0xff && bytes[1] === 0xd8) {
    let at = 2;
    while (at + 9 < bytes.length) {
      if (bytes[at] !== 0xff) { ++at; continue; }
      const marker = bytes[at + 1];
      if (marker === 0xff) { ++at; continue; }
      // Start of frame (baseline, extended, progressive, ...), not DHT, JPG or DAC.
      if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
        return { width: bytes.readUInt16BE(at + 7), height: bytes.readUInt16BE(at + 5) };
      }
      at += 2 + bytes.readUInt16BE(at + 2);
    }
  }
  throw new Error(`split_pictures: ${name} is neither a PNG nor a JPEG`);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}
/** A fully transparent PNG of `width` x `height` (grey and alpha, every pixel zero). */
function transparentPng(width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits per sample
  header[9] = 4;  // grey with alpha
  const rows = Buffer.alloc((1 + width * 2) * height);  // filter byte 0, then zeros
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

function writeIfChanged(file, bytes) {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) return;
  fs.writeFileSync(file, bytes);
}

fs.mkdirSync(out, { recursive: true });
const names = fs.readdirSync(assets, { withFileTypes: true }).filter((e) => e.isFile()).map((e) => e.name).sort();
for (const name of firstNames) {
  if (!names.includes(name)) throw new Error(`split_pictures: the first screen's ${name} is not among the assets`);
}
const kept = new Set();
const later = [];
for (const name of names) {
  if (/\.mp3$/i.test(name) || skip.test(name)) continue;
  const bytes = fs.readFileSync(path.join(assets, name));
  if (!isPicture(name) || firstNames.has(name)) {
    writeIfChanged(path.join(out, name), bytes);
  } else {
    const { width, height } = pictureSize(bytes, name);
    writeIfChanged(path.join(out, name), transparentPng(width, height));
    later.push([name, bytes]);
  }
  kept.add(name);
}
const listName = 'later-pictures.txt';
writeIfChanged(path.join(out, listName), Buffer.from(later.map(([name]) => name).join('\n') + '\n'));
kept.add(listName);
// Files of an earlier split that are no longer assets.
for (const name of fs.readdirSync(out)) if (!kept.has(name)) fs.rmSync(path.join(out, name), { recursive: true, force: true });

const index = Buffer.from(JSON.stringify(later.map(([name, bytes]) => [name, bytes.length])));
const length = Buffer.alloc(4);
length.writeUInt32LE(index.length, 0);
fs.mkdirSync(path.dirname(laterData), { recursive: true });
writeIfChanged(laterData, Buffer.concat([length, index, ...later.map(([, bytes]) => bytes)]));
console.log(`split_pictures: ${kept.size - 1} files first (${later.length} of them stand-ins), ${later.length} pictures later`);
