#!/usr/bin/env node
// Makes a preloaded package's script (emscripten's file packager output) run only on the pages
// whose loader chose that package:
//   node guard_package.js NAME RAW_SCRIPT OUT_SCRIPT
// The guarded script, put into glowparlour.js with --pre-js, mounts NAME's files when NAME is in
// Module.glowPackages and does nothing otherwise (no fetch, no run dependency).
'use strict';
const fs = require('fs');

const [name, raw, out] = process.argv.slice(2);
if (!out) throw new Error('usage: guard_package.js NAME RAW_SCRIPT OUT_SCRIPT');
const script = fs.readFileSync(raw, 'utf8');
if (!script.includes(`'${name}'`)) throw new Error(`guard_package: ${raw} does not load ${name}`);
fs.writeFileSync(out, `if (Module.glowPackages && Module.glowPackages.indexOf(${JSON.stringify(name)}) >= 0) {\n${script}\n}\n`);
