// Figures of the browser page (make web), in headless chromium: its size,
// raw and gzipped; the time from the start of navigation to the banner and
// the first prompt on the console; and the time from a key press to its
// echo, in the page's document and in the next frame drawn. Each time is
// taken in the page itself, against the page's own clock, over many tries.
// Beside the banner: the same browser's time to a static page of one line
// (its document parsed), what any page costs on this machine; both once
// more with the CPU slowed down 4× (CDP Emulation.setCPUThrottlingRate, as
// Lighthouse's phone preset does), there also the first frame that draws
// each, and where the page's start goes (bench/start_breakdown.js). With
// VEXLAR_SITE naming the site (make site), Lighthouse's four scores for it,
// served on 127.0.0.1, with the mobile and desktop presets
// (bench/lighthouse_scores.js).
//   VEXLAR_WEB_PAGE=build/web/vexlar-calc.html VEXLAR_SITE=build/site node bench/web_page.js
// (bench/run.sh runs it, with NODE_PATH at playwright-core and lighthouse.)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { launchBrowser, openPage, texts, waitForLogEnding } = require('../tests/browser/page_driver');
const { serveSite } = require('../tests/browser/static_site');
const { lighthouseScores } = require('./lighthouse_scores');
const { base64DecodeTime, tracedLoad } = require('./start_breakdown');

const loads = 20;
// Lighthouse's phone preset slows the CPU down this much.
const slowdown = 4;
const keyPresses = 60;
// Loads traced for the breakdown of the start.
const tracedLoads = 5;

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
      performance.mark('vexlar-banner'); // for the trace (bench/start_breakdown.js)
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
  const slowReferences = [];
  const slowBanners = [];
  const slowBannerFrames = [];
  const slowReferenceFrames = [];
  let echoes = [];
  // A tab whose CPU runs `rate` times slower.
  async function slowedTab(context, rate) {
    const tab = await context.newPage();
    const cdp = await context.newCDPSession(tab);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate});
    return tab;
  }
  // The static page's time to its line in the document, and to the first
  // frame that draws it.
  const referenceTimes = async (rate) => {
    const context = await browser.newContext();
    await context.addInitScript(() => {
      document.addEventListener('DOMContentLoaded', () => {
        requestAnimationFrame((frame) => { window.vexlarReferenceFrame = frame; });
      });
    });
    const plain = await slowedTab(context, rate);
    await plain.goto(`file://${reference}`);
    await plain.waitForFunction(() => window.vexlarReferenceFrame !== undefined);
    const times = await plain.evaluate(() => ({
      line: performance.getEntriesByType('navigation')[0].domInteractive, frame: window.vexlarReferenceFrame,
    }));
    await context.close();
    return times;
  };
  for (let i = 0; i < loads; ++i) {
    const slowContext = await browser.newContext();
    await slowContext.addInitScript(recordTimes, texts.prompts[0]);
    const slowTab = await slowedTab(slowContext, slowdown);
    await slowTab.goto(`file://${fs.realpathSync(process.env.VEXLAR_WEB_PAGE)}`);
    await slowTab.waitForFunction(() => window.vexlarTimes.bannerFrame !== null);
    const slowTimes = await slowTab.evaluate(() => window.vexlarTimes);
    slowBanners.push(slowTimes.banner);
    slowBannerFrames.push(slowTimes.bannerFrame);
    await slowContext.close();
    const slowReference = await referenceTimes(slowdown);
    slowReferences.push(slowReference.line);
    slowReferenceFrames.push(slowReference.frame);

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
    references.push((await referenceTimes(1)).line);
  }
  const traces = [];
  for (let i = 0; i < tracedLoads; ++i)
    traces.push(await tracedLoad(browser, `file://${fs.realpathSync(process.env.VEXLAR_WEB_PAGE)}`, slowdown,
                                 recordTimes, texts.prompts[0]));
  const decoding = await base64DecodeTime(browser, page.toString('latin1'), slowdown);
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
  const slowBannerMedian = quantile(slowBanners, 0.5);
  const slowReferenceMedian = quantile(slowReferences, 0.5);
  row(`  the same, CPU ${slowdown}× slower`, `median ${ms(slowBannerMedian)}, max ${ms(Math.max(...slowBanners))}`,
      `<= 2× reference ${verdict(slowBannerMedian <= 2 * slowReferenceMedian)}`);
  row(`  reference, CPU ${slowdown}× slower`,
      `median ${ms(slowReferenceMedian)}, max ${ms(Math.max(...slowReferences))}`,
      `ratio ${(slowBannerMedian / slowReferenceMedian).toFixed(2)}`);
  const slowFrameMedian = quantile(slowBannerFrames, 0.5);
  const slowReferenceFrameMedian = quantile(slowReferenceFrames, 0.5);
  row(`  its frame, CPU ${slowdown}× slower`, `median ${ms(slowFrameMedian)}, max ${ms(Math.max(...slowBannerFrames))}`,
      `<= 2× reference ${verdict(slowFrameMedian <= 2 * slowReferenceFrameMedian)}`);
  row(`  reference's frame, CPU ${slowdown}× slower`,
      `median ${ms(slowReferenceFrameMedian)}, max ${ms(Math.max(...slowReferenceFrames))}`,
      `ratio ${(slowFrameMedian / slowReferenceFrameMedian).toFixed(2)}`);
  // The traced loads' medians, part by part, largest first.
  const tracedBanner = quantile(traces.map((t) => t.banner), 0.5);
  console.log(`  where the start goes, CPU ${slowdown}× slower (median of ${tracedLoads} traced loads, ` +
              `navigation to banner ${ms(tracedBanner)}; tracing slows it down):`);
  const partNames = [...new Set(traces.flatMap((t) => [...t.parts.keys()]))];
  const partTimes = partNames.map((name) => [name, quantile(traces.map((t) => t.parts.get(name) || 0), 0.5)])
    .sort((a, b) => b[1] - a[1]);
  for (const [name, time] of partTimes)
    row(`    ${name}`, `${ms(time)} (${(100 * time / tracedBanner).toFixed(0)} %)`, '');
  if (decoding !== null)
    row('      of it: base64 decoding', `${ms(decoding)}, timed alone, untraced`, '');
  row('    banner to its first frame', ms(quantile(traces.map((t) => t.frame), 0.5)), '');
  const domTimes = echoes.map((e) => e.dom);
  const frameTimes = echoes.map((e) => e.frame);
  row(`  key press to echo (${echoes.length} keys)`,
      `median ${ms(quantile(domTimes, 0.5))}, p95 ${ms(quantile(domTimes, 0.95))}`,
      `<= 16 ms ${verdict(quantile(domTimes, 0.95) <= 16)}`);
  row('  key press to its frame', `median ${ms(quantile(frameTimes, 0.5))}, p95 ${ms(quantile(frameTimes, 0.95))}`,
      `<= 16 ms ${verdict(quantile(frameTimes, 0.5) <= 16)}`);

  if (process.env.VEXLAR_SITE) {
    const site = await serveSite(process.env.VEXLAR_SITE);
    try {
      console.log(`\nLighthouse on the site (${process.env.VEXLAR_SITE}) served on 127.0.0.1; target 100 but for performance:`);
      for (const {preset, scores, failed, runtimeError} of await lighthouseScores(site.url)) {
        const figures = Object.entries(scores).map(([name, score]) => `${name} ${score}`).join(', ');
        const met = ['accessibility', 'best-practices', 'seo'].every((name) => scores[name] === 100);
        row(`  ${preset}`, figures, verdict(met));
        if (failed.length > 0)
          console.log(`    audits below full marks: ${failed.join(', ')}`);
        if (runtimeError)
          console.log(`    Lighthouse failed: ${runtimeError}`);
      }
    } finally {
      await site.close();
    }
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
