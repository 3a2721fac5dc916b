// node tools/soundreport/browser_decode.js ASSETS LENGTHS: decodes each sound with chromium's own
// decodeAudioData (the browser build's decoder), in an OfflineAudioContext at the sounds' rate so
// that nothing is resampled, and prints its length beside the synthesised one (PASS or MISS).
// Exits 1 when a length differs. Uses puppeteer-core from tests/web (npm ci there first).
'use strict';

const fs = require('fs');
const path = require('path');
const childProcess = require('child_process');
const puppeteer = require(path.join(__dirname, '../../tests/web/node_modules/puppeteer-core'));

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    const found = childProcess.spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0) return found.stdout.trim();
  }
  throw new Error('chromium is not installed');
}

async function main() {
  const [assets, lengthsFile] = process.argv.slice(2);
  if (!assets || !lengthsFile) {
    console.error('usage: browser_decode.js ASSETS LENGTHS');
    process.exit(2);
  }
  const expected = fs.readFileSync(lengthsFile, 'utf8').split('\n')
    .filter((line) => line && !line.startsWith('#'))
    .map((line) => line.split('\t'))
    .map(([name, samples, rate]) => ({ name, samples: Number(samples), rate: Number(rate) }));
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--autoplay-policy=no-user-gesture-required'] });
  let missed = 0;
  try {
    const page = await browser.newPage();
    for (const sound of expected) {
      const bytes = fs.readFileSync(path.join(assets, sound.name)).toString('base64');
      const decoded = await page.evaluate(async (base64, rate) => {
        const raw = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const context = new OfflineAudioContext(1, 1, rate);
        const buffer = await context.decodeAudioData(raw.buffer);
        return { length: buffer.length, rate: buffer.sampleRate };
      }, bytes, sound.rate);
      const pass = decoded.length === sound.samples && decoded.rate === sound.rate;
      if (!pass) missed += 1;
      console.log(`${sound.name.padEnd(24)} ${'decoded length (chromium), samples'.padEnd(44)} ` +
        `${String(sound.samples).padEnd(26)} ${String(decoded.length).padEnd(14)} ${pass ? 'PASS' : 'MISS'}`);
    }
  } finally {
    await browser.close();
  }
  process.exit(missed ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(2);
});
