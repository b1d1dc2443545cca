// Figures of the browser page (make web): its size, raw and gzipped, and
// its start beside a static page of one line (what any page costs on this
// machine), in rounds that load the two one after the other, in turn
// first, so that a machine loaded by other work slows both alike: the
// ratios of each round count, and their median and spread are printed.
// Each time is taken in the page itself, against its own clock, from the
// start of navigation, and the harness polls nothing during the start: the
// page's calls tell it of the banner and of the times all taken (a check
// in each frame had the browser draw frames for it while the page was
// still parsed, which delayed the page's banner far more than the static
// page's line):
//   in the page   the banner and first prompt on the console, or the static
//                 page's line, in the document (a MutationObserver);
//   painted       the first contentful paint (Paint Timing), the banner's
//                 frame where nothing before it had text;
//   ready         the program's first read: it takes what was typed;
//   echo          a key typed as soon as the banner is in the page, to its
//                 echo in the document and the frame that draws it.
// In headless chromium with the CPU slowed down 4× (CDP
// Emulation.setCPUThrottlingRate, as Lighthouse's phone preset does), with
// the whole worked example typed at the banner and the run's screen
// checked (no key lost); where the slowed start goes (a performance trace,
// bench/start_breakdown.js); then unslowed, the first prompt and the echo
// of keys typed at it. Firefox and WebKit as far as their drivers go
// (tests/browser/engines/): neither slows the CPU down, and WebKit's runs
// no script before the page's own, so it has the paint times alone. With
// VEXLAR_SITE naming the site (make site), Lighthouse's four scores for it,
// served on 127.0.0.1, with the mobile and desktop presets
// (bench/lighthouse_scores.js).
//   VEXLAR_WEB_PAGE=build/web/vexlar-calc.html VEXLAR_DIALOGUE_TEXTS=... VEXLAR_SITE=build/site node bench/web_page.js
// (bench/run.sh runs it, with NODE_PATH at playwright-core and lighthouse.)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const zlib = require('node:zlib');
const { launchBrowser, texts } = require('../tests/browser/page_driver');
const { serveSite } = require('../tests/browser/static_site');
const { lighthouseScores } = require('./lighthouse_scores');
const { base64DecodeTime, tracedLoad } = require('./start_breakdown');

// Rounds of the page beside the static page, slowed down and not.
const slowRounds = 15;
const rounds = 10;
// Lighthouse's phone preset slows the CPU down this much.
const slowdown = 4;
const keyPresses = 60;
// Loads traced for the breakdown of the start.
const tracedLoads = 5;
// How long one load may take for anything awaited.
const deadline = 30000;

// In the page before its own scripts, in window.vexlarTimes: when the
// first prompt is in the document (in the console's log, or the static
// page's line) and the frame after; the first contentful paint; the
// program's first read (it wraps the console's readInput as the page's
// script defines the console); and for each key press, when its echo
// changes the document and the frame that draws it.
function recordTimes(firstPrompt) {
  const times = window.vexlarTimes = {banner: null, bannerFrame: null, paint: null, ready: null, echoes: []};
  let pressedAt = null;
  window.addEventListener('keydown', (event) => { pressedAt = event.timeStamp; }, true);
  try {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (entry.name === 'first-contentful-paint') {
          times.paint = entry.startTime;
          allTaken();
        }
      }
    }).observe({type: 'paint', buffered: true});
  } catch (error) {
    // no Paint Timing: the banner's frame stands for its paint
  }
  let terminal;
  Object.defineProperty(window, 'vexlarTerminal', {
    configurable: true,
    get: () => terminal,
    set: (value) => {
      terminal = value;
      const readInput = value.readInput;
      value.readInput = function (capacity) {
        if (times.ready === null)
          times.ready = performance.now();
        return readInput.call(this, capacity);
      };
    },
  });
  // Where the harness gave them (chromiumLoad), the calls that tell it of
  // the banner and of the start's times all taken: it waits on those, for
  // a harness that polled the page would add work of its own to the start.
  const tell = (name) => {
    if (typeof window[name] === 'function')
      window[name]();
  };
  const allTaken = () => {
    if (times.banner !== null && times.bannerFrame !== null && times.paint !== null)
      tell('vexlarStartTaken');
  };
  const observer = new MutationObserver(() => {
    const shown = document.querySelector('[role="log"], pre');
    const now = performance.now();
    if (times.banner === null && shown && shown.textContent.includes(firstPrompt)) {
      times.banner = now;
      performance.mark('vexlar-banner'); // for the trace (bench/start_breakdown.js)
      requestAnimationFrame((frame) => { times.bannerFrame = frame; allTaken(); });
      tell('vexlarBannerShown');
    }
    if (pressedAt !== null) {
      const echo = {dom: now - pressedAt, frame: null, at: pressedAt};
      const pressed = pressedAt;
      pressedAt = null;
      times.echoes.push(echo);
      // When the frame's callbacks run, just before it is drawn: Firefox
      // stamps the callback with the frame's start, which may come before
      // the key was even handled.
      requestAnimationFrame(() => { echo.frame = performance.now() - pressed; });
    }
  });
  observer.observe(document, {subtree: true, childList: true, characterData: true});
}
const recorderSource = `(${recordTimes})(${JSON.stringify(texts.prompts[0])})`;

// The first contentful paint is the banner's where it comes at or after
// the banner; before it (text painted earlier), the banner's frame stands.
const bannerPainted = (t) => (t.paint !== null && t.paint >= t.banner ? t.paint : t.bannerFrame);

function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
const ms = (value) => `${value.toFixed(1)} ms`;
const verdict = (ok) => (ok ? 'met' : 'MISSED');
// A median and the spread around it: the quartiles and the extremes.
const spread = (values, format) =>
  `median ${format(quantile(values, 0.5))} (quartiles ${format(quantile(values, 0.25))}–` +
  `${format(quantile(values, 0.75))}, ${format(Math.min(...values))}–${format(Math.max(...values))})`;
const times = (values) => spread(values, (v) => v.toFixed(0)) + ' ms';
const ratios = (values) => spread(values, (v) => v.toFixed(2));
const row = (what, value, target = '') => console.log(`${what.padEnd(40)} ${value.padEnd(62)} ${target}`);

// The worked example typed at once, on one line: the screen it leaves when
// typed before the program read anything.
const typedLine = texts.exampleEntries.join(' ') + '\n';
const typedAheadScreen = texts.heading + texts.prompts[0] + typedLine + texts.prompts.slice(1).join('') +
                         texts.figures('15', '14.999');

// `promise`, or a failure naming `what` once the deadline has passed.
async function within(promise, what) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not come within ${deadline} ms`)), deadline);
  });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

// Rounds of `loadPage` and `loadStatic` in turn first; resolves to
// [{page, reference}] of what each load gave.
async function interleaved(count, loadPage, loadStatic) {
  const results = [];
  for (let i = 0; i < count; ++i) {
    let page;
    let reference;
    if (i % 2 === 0) {
      page = await loadPage(i);
      reference = await loadStatic();
    } else {
      reference = await loadStatic();
      page = await loadPage(i);
    }
    results.push({page, reference});
  }
  return results;
}

// Chromium: a load of `url` in a new context, with the CPU `rate` times
// slower; `atBanner(tab)` runs once the banner is in the page. Resolves to
// the recorded times and what atBanner gave.
async function chromiumLoad(browser, url, rate, atBanner = null) {
  const context = await browser.newContext();
  const told = async (name) => {
    let resolve;
    const called = new Promise((resolved) => { resolve = resolved; });
    await context.exposeFunction(name, () => resolve());
    return () => within(called, `${url}: the page's call of ${name}`);
  };
  const bannerShown = await told('vexlarBannerShown');
  const startTaken = await told('vexlarStartTaken');
  await context.addInitScript({content: recorderSource});
  const tab = await context.newPage();
  const cdp = await context.newCDPSession(tab);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  await tab.goto(url, {waitUntil: 'commit'});
  await bannerShown();
  const found = atBanner ? await atBanner(tab) : null;
  await startTaken();
  const recorded = await tab.evaluate(() => window.vexlarTimes);
  await context.close();
  return {...recorded, painted: bannerPainted(recorded), found};
}

// At the banner, the worked example typed on one line, its first key as
// soon as the banner is there; resolves to whether the run's screen is
// the one expected, once the closing prompt is shown.
async function typeTheCity(tab) {
  await tab.keyboard.type(typedLine.slice(0, 1));
  await tab.keyboard.type(typedLine.slice(1, -1));
  await tab.keyboard.press('Enter');
  await tab.waitForFunction((ending) => document.querySelector('#screen').textContent.endsWith(ending),
                            texts.closingPrompt, {polling: 100, timeout: deadline});
  return (await tab.locator('#screen').textContent()) === typedAheadScreen;
}

// Sixty digits at the first prompt, the line cleared now and then, each
// once the one before was echoed; resolves to their echoes.
async function echoesAtThePrompt(tab) {
  await tab.waitForFunction(() => window.vexlarTimes.ready !== null, null, {timeout: deadline});
  for (let k = 0; k < keyPresses; ++k) {
    await tab.keyboard.press(String(k % 10));
    if (k % 10 === 9)
      await tab.keyboard.press('Control+U');
  }
  await tab.waitForFunction((n) => window.vexlarTimes.echoes.filter((e) => e.frame !== null).length >= n,
                            keyPresses, {timeout: deadline});
  return (await tab.evaluate(() => window.vexlarTimes.echoes)).slice(0, keyPresses);
}

// The rows of interleaved rounds: the static page's times and the page's,
// and their ratios round by round.
function startRows(results, label) {
  const page = results.map((r) => r.page);
  const reference = results.map((r) => r.reference);
  row(`  static page: line in the page`, times(reference.map((r) => r.banner)));
  row(`  page: banner in the page`, times(page.map((r) => r.banner)));
  const inPage = results.map((r) => r.page.banner / r.reference.banner);
  row(`    ratio, round by round`, ratios(inPage), label.inPage(quantile(inPage, 0.5)));
  row(`  static page: painted`, times(reference.map((r) => r.painted)));
  row(`  page: banner painted`, times(page.map((r) => r.painted)));
  const painted = results.map((r) => r.page.painted / r.reference.painted);
  row(`    ratio, round by round`, ratios(painted), label.painted(quantile(painted, 0.5)));
  if (page.every((r) => r.ready !== null && r.ready !== undefined))
    row(`  page: program ready (its first read)`, times(page.map((r) => r.ready)));
}

async function chromiumFigures(pageUrl, referenceUrl, pageText) {
  const browser = await launchBrowser();
  console.log(`\nheadless chromium ${browser.version()}`);
  // Slowed down: the start, and the city typed at the banner.
  const slow = await interleaved(slowRounds, () => chromiumLoad(browser, pageUrl, slowdown, typeTheCity),
                                 () => chromiumLoad(browser, referenceUrl, slowdown));
  console.log(`  CPU ${slowdown}× slower, ${slowRounds} rounds:`);
  startRows(slow, {
    inPage: (r) => `<= 1.6 ${verdict(r <= 1.6)}`,
    painted: (r) => `<= 1.7 ${verdict(r <= 1.7)}`,
  });
  const firstKeys = slow.map((r) => r.page.echoes[0]);
  row('  page: key typed at the banner, to echo', times(firstKeys.map((e) => e.dom)));
  row('    to its frame', times(firstKeys.map((e) => e.frame)));
  const beforeReady = slow.filter((r) => r.page.echoes[0].at < r.page.ready).length;
  const whole = slow.filter((r) => r.page.found).length;
  row('  the city typed at the banner', `${whole} of ${slowRounds} runs whole ` +
      `(its first key before the program was ready in ${beforeReady})`, verdict(whole === slowRounds));
  const fcpBefore = slow.filter((r) => r.page.paint < r.page.banner).length;
  if (fcpBefore > 0)
    row('  (text painted before the banner', `in ${fcpBefore} loads: their banner frame is counted)`);

  // Unslowed: the first prompt, and keys at it.
  let echoes = [];
  const fast = await interleaved(rounds, (i) => chromiumLoad(browser, pageUrl, 1, async (tab) => {
    if (i === 0)
      echoes = await echoesAtThePrompt(tab);
  }), () => chromiumLoad(browser, referenceUrl, 1));
  console.log(`  CPU as it is, ${rounds} rounds:`);
  const bannerMedian = quantile(fast.map((r) => r.page.painted), 0.5);
  row('  page: navigation to banner painted', times(fast.map((r) => r.page.painted)),
      `<= 300 ms ${verdict(bannerMedian <= 300)}`);
  row('  static page: painted', times(fast.map((r) => r.reference.painted)));
  const domTimes = echoes.map((e) => e.dom);
  const frameTimes = echoes.map((e) => e.frame);
  row(`  key press at the prompt to echo (${echoes.length})`,
      `median ${ms(quantile(domTimes, 0.5))}, p95 ${ms(quantile(domTimes, 0.95))}`,
      `<= 16 ms ${verdict(quantile(domTimes, 0.95) <= 16)}`);
  row('    to its frame', `median ${ms(quantile(frameTimes, 0.5))}, p95 ${ms(quantile(frameTimes, 0.95))}`,
      `<= 16 ms ${verdict(quantile(frameTimes, 0.5) <= 16)}`);

  // Where the slowed start goes.
  const traces = [];
  for (let i = 0; i < tracedLoads; ++i)
    traces.push(await tracedLoad(browser, pageUrl, slowdown, recordTimes, texts.prompts[0]));
  const decoding = await base64DecodeTime(browser, pageText, slowdown);
  await browser.close();
  const tracedBanner = quantile(traces.map((t) => t.banner), 0.5);
  console.log(`  where the start goes, CPU ${slowdown}× slower (median of ${tracedLoads} traced loads, ` +
              `navigation to banner ${ms(tracedBanner)}; tracing slows it down):`);
  const partNames = [...new Set(traces.flatMap((t) => [...t.parts.keys()]))];
  const partTimes = partNames.map((name) => [name, quantile(traces.map((t) => t.parts.get(name) || 0), 0.5)])
    .sort((a, b) => b[1] - a[1]);
  for (const [name, time] of partTimes)
    row(`    ${name}`, `${ms(time)} (${(100 * time / tracedBanner).toFixed(0)} %)`);
  if (decoding !== null)
    row('      of it: base64 decoding', `${ms(decoding)}, timed alone, untraced`);
  row('    banner to its first frame', ms(quantile(traces.map((t) => t.frame), 0.5)));
}

// Firefox and WebKit through the tests' engines: a load of `url` in the
// engine's tab, times as recordTimes takes them where the engine runs a
// script before the page's own, else the paint and the document's times
// that the page keeps itself. Resolves to the times.
// Why `engine` cannot run recordTimes before the page's own scripts in
// both pages, or undefined where it can.
const cannotRecord = (engine) => engine.cannot.initScript || engine.cannot.initScriptAtUrl;

async function engineLoad(engine, browser, url, typeAtBanner) {
  const recorded = !cannotRecord(engine);
  const tab = await browser.open({url, ...(recorded ? {initScript: recorderSource} : {})});
  const found = await tab.evaluate((deadline) => new Promise((resolve) => {
    const giveUp = setTimeout(() => resolve(null), deadline);
    const check = () => {
      const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
      const t = window.vexlarTimes;
      if (paint && (!t || (t.banner !== null && t.bannerFrame !== null))) {
        clearTimeout(giveUp);
        resolve({...(t || {}), paint: paint.startTime,
                 domInteractive: performance.getEntriesByType('navigation')[0].domInteractive});
      } else {
        requestAnimationFrame(check);
      }
    };
    check();
  }), deadline);
  if (found === null) {
    await tab.close();
    return null;
  }
  if (recorded && typeAtBanner) {
    await tab.type('3');
    await tab.evaluate((deadline) => new Promise((resolve) => {
      const giveUp = setTimeout(resolve, deadline);
      const check = () => (window.vexlarTimes.echoes.some((e) => e.frame !== null) ?
        (clearTimeout(giveUp), resolve()) : requestAnimationFrame(check));
      check();
    }), deadline);
    found.echoes = await tab.evaluate(() => window.vexlarTimes.echoes);
  }
  await tab.close();
  return {...found, banner: recorded ? found.banner : null, painted: recorded ? bannerPainted(found) : found.paint};
}

async function engineFigures(name, pageUrl, referenceUrl) {
  let engine;
  let browser;
  try {
    engine = require(`../tests/browser/engines/${name}`);
    browser = await engine.launch();
  } catch (error) {
    console.log(`\n${name}: not measured: ${error.message}`);
    return;
  }
  try {
    const results = await interleaved(rounds, () => engineLoad(engine, browser, pageUrl, true),
                                      () => engineLoad(engine, browser, referenceUrl, false));
    console.log(`\n${name}, CPU as it is (its driver cannot slow it down), ${rounds} rounds:`);
    if (results.some((r) => r.page === null || r.reference === null)) {
      row('  no first contentful paint', `within ${deadline} ms: this engine reports none`);
      return;
    }
    if (cannotRecord(engine)) {
      console.log(`  the paint alone (${cannotRecord(engine)}):`);
      row('  static page: painted', times(results.map((r) => r.reference.painted)));
      row('  page: first contentful paint', times(results.map((r) => r.page.painted)));
      row('    ratio, round by round', ratios(results.map((r) => r.page.painted / r.reference.painted)));
      return;
    }
    startRows(results, {inPage: () => '', painted: () => ''});
    const firstKeys = results.map((r) => r.page.echoes && r.page.echoes[0]).filter((e) => e && e.frame !== null);
    if (firstKeys.length > 0) {
      row('  page: key typed at the banner, to echo', times(firstKeys.map((e) => e.dom)));
      row('    to its frame', times(firstKeys.map((e) => e.frame)));
    }
  } finally {
    await browser.close();
  }
}

(async () => {
  const pagePath = fs.realpathSync(process.env.VEXLAR_WEB_PAGE);
  const page = fs.readFileSync(pagePath);
  const raw = page.length;
  const gzipped = zlib.gzipSync(page, {level: 9}).length;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vexlar-bench-'));
  const reference = path.join(folder, 'one-line.html');
  fs.writeFileSync(reference, `<!doctype html><html><body><pre>${texts.prompts[0]}</pre></body></html>`);
  const pageUrl = pathToFileURL(pagePath).href;
  const referenceUrl = pathToFileURL(reference).href;

  console.log(`page: ${process.env.VEXLAR_WEB_PAGE}`);
  row('6 page size', `${raw} bytes, gzip -9 ${gzipped} bytes`,
      `<= 1 MB raw, <= 300 KB gzip ${verdict(raw <= 1000000 && gzipped <= 300000)}`);
  console.log('times from the start of navigation: median (quartiles, least–most) of the rounds');
  await chromiumFigures(pageUrl, referenceUrl, page.toString('latin1'));
  for (const name of ['firefox', 'webkit'])
    await engineFigures(name, pageUrl, referenceUrl);
  fs.rmSync(folder, {recursive: true});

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
