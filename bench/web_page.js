// Figures of the browser page (make web), in headless chromium: its size,
// raw and gzipped; the time from the start of navigation to the banner and
// the first prompt on the console; and the time from a key press to its
// echo, in the page's document and in the next frame drawn. Each time is
// taken in the page itself, against the page's own clock, over many tries.
// Beside the banner: the same browser's time to a static page of one line
// (its document parsed), what any page costs on this machine.
//   VEXLAR_WEB_PAGE=build/web/vexlar-calc.html node bench/web_page.js
// (bench/run.sh runs it, with NODE_PATH at playwright-core.)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { launchBrowser, openPage, texts, waitForLogEnding } = require('../tests/browser/page_driver');

const loads = 20;
const keyPresses = 60;

// In the page before its own scripts: the time at which the console first
// shows the first prompt, and the frame that draws it; and, for each key
// press, when its echo changes the console and the frame that draws it.
function recordTimes(firstPrompt) {
  window.vexlarTimes = {banner: null, bannerFrame: null, echoes: []};
  let pressedAt = null;
  window.addEventListener('keydown', (event) => { pressedAt = event.timeStamp; }, true);
  const observer = new MutationObserver(() => {
    const log = document.querySelector('[role="log"]');
    if (!log)
      return;
    const now = performance.now();
    if (window.vexlarTimes.banner === null && log.textContent.endsWith(firstPrompt)) {
      window.vexlarTimes.banner = now;
      requestAnimationFrame((frame) => { window.vexlarTimes.bannerFrame = frame; });
    }
    if (pressedAt !== null) {
      const echo = {dom: now - pressedAt, frame: null};
      const pressed = pressedAt;
      pressedAt = null;
      window.vexlarTimes.echoes.push(echo);
      requestAnimationFrame((frame) => { echo.frame = frame - pressed; });
    }
  });
  // From the start: the program runs, and writes, as the page is parsed.
  observer.observe(document, {subtree: true, childList: true, characterData: true});
}

function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
const ms = (value) => `${value.toFixed(1)} ms`;
const verdict = (ok) => (ok ? 'met' : 'MISSED');

(async () => {
  const page = fs.readFileSync(process.env.VEXLAR_WEB_PAGE);
  const raw = page.length;
  const gzipped = zlib.gzipSync(page, {level: 9}).length;

  const browser = await launchBrowser();
  const chromiumVersion = browser.version();
  const reference = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'vexlar-bench-')), 'one-line.html');
  fs.writeFileSync(reference, `<!doctype html><html><body><pre>${texts.prompts[0]}</pre></body></html>`);
  const references = [];
  const banners = [];
  const bannerFrames = [];
  let echoes = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext();
    await context.addInitScript(recordTimes, texts.prompts[0]);
    const tab = await context.newPage();
    await tab.goto(`file://${fs.realpathSync(process.env.VEXLAR_WEB_PAGE)}`);
    await tab.waitForFunction(() => window.vexlarTimes.bannerFrame !== null);
    const times = await tab.evaluate(() => window.vexlarTimes);
    banners.push(times.banner);
    bannerFrames.push(times.bannerFrame);
    if (i === 0) {
      // Digits at the first prompt, the line cleared now and then.
      for (let k = 0; k < keyPresses; ++k) {
        await tab.keyboard.press(String(k % 10));
        if (k % 10 === 9)
          await tab.keyboard.press('Control+U');
      }
      await tab.waitForFunction((n) => window.vexlarTimes.echoes.filter((e) => e.frame !== null).length >= n,
                                keyPresses);
      echoes = (await tab.evaluate(() => window.vexlarTimes.echoes)).slice(0, keyPresses);
    }
    await context.close();

    const plain = await browser.newPage();
    await plain.goto(`file://${reference}`);
    references.push(await plain.evaluate(() => performance.getEntriesByType('navigation')[0].domInteractive));
    await plain.close();
  }
  await browser.close();
  fs.rmSync(path.dirname(reference), {recursive: true});

  const row = (what, value, target) => console.log(`${what.padEnd(38)} ${value.padEnd(34)} ${target}`);
  console.log(`page: ${process.env.VEXLAR_WEB_PAGE}, in headless chromium ${chromiumVersion}`);
  row('measure', 'page', 'target');
  row('6 page size', `${raw} bytes, gzip -9 ${gzipped} bytes`,
      `<= 1 MB raw, <= 300 KB gzip ${verdict(raw <= 1000000 && gzipped <= 300000)}`);
  const bannerMedian = quantile(banners, 0.5);
  const bannerFrameMedian = quantile(bannerFrames, 0.5);
  row(`  navigation to banner (${loads} loads)`,
      `median ${ms(bannerMedian)}, max ${ms(Math.max(...banners))}`, `<= 300 ms ${verdict(bannerMedian <= 300)}`);
  row('  reference: static page of one line', `median ${ms(quantile(references, 0.5))}, max ${ms(Math.max(...references))}`,
      '');
  row('  navigation to its frame', `median ${ms(bannerFrameMedian)}, max ${ms(Math.max(...bannerFrames))}`,
      `<= 300 ms ${verdict(bannerFrameMedian <= 300)}`);
  const domTimes = echoes.map((e) => e.dom);
  const frameTimes = echoes.map((e) => e.frame);
  row(`  key press to echo (${echoes.length} keys)`,
      `median ${ms(quantile(domTimes, 0.5))}, p95 ${ms(quantile(domTimes, 0.95))}`,
      `<= 16 ms ${verdict(quantile(domTimes, 0.95) <= 16)}`);
  row('  key press to its frame', `median ${ms(quantile(frameTimes, 0.5))}, p95 ${ms(quantile(frameTimes, 0.95))}`,
      `<= 16 ms ${verdict(quantile(frameTimes, 0.5) <= 16)}`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
