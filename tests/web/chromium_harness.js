// What the browser test and the browser bench share: their command-line options, the site's own
// server (scripts/serve-web on a free port) and Debian's chromium driven by puppeteer-core.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const repo = path.resolve(__dirname, '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try { fs.accessSync(candidate, fs.constants.X_OK); return candidate; } catch (e) { /* next */ }
    }
  }
  throw new Error(`none of ${names.join(', ')} is on PATH (run scripts/setup-web)`);
}

/** Serves ROOT on a free port of 127.0.0.1; resolves with the process and its address. */
function startServer(root) {
  return new Promise((resolve, reject) => {
    const server = childProcess.fork(path.join(repo, 'scripts', 'serve-web'), ['--port', '0', '--root', root],
      { stdio: ['ignore', 'ignore', 'inherit', 'ipc'] });
    server.once('message', (m) => resolve({ server, base: `http://127.0.0.1:${m.port}/` }));
    server.once('exit', (code) => reject(new Error('the web server stopped: ' + code)));
  });
}

/** Headless chromium with a fresh profile (a folder named PREFIX-...), plus EXTRA_ARGS. */
async function launchChromium({ prefix, extraArgs = [], protocolTimeout }) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), prefix + '-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, ...extraArgs];
  // Chromium's sandbox refuses to run as root; as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findOnPath(['chromium', 'chromium-browser']), headless: true,
    args, userDataDir: profile, protocolTimeout });
  return { browser, profile };
}

module.exports = { repo, option, findOnPath, startServer, launchChromium };
