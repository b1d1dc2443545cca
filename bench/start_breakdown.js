// Where the page's start goes, with the CPU slowed down: Chrome's
// performance trace of a load (CDP Tracing, through playwright-core), from
// the start of navigation to the banner on the console (a mark that the
// page's observer sets) and on to the first frame drawn, its main thread's
// time shared out by what the trace says it did. Tracing slows the page
// down, so the parts add up to more than an untraced load; their shares are
// what counts. The WebAssembly's base64 text is decoded inside the
// script's run, which the trace does not split: that decoding is timed on
// its own, in a tab slowed down the same way.
'use strict';

// What each kind of trace event is part of; an event of any other kind is
// part of what the event around it is.
const parts = [
  {part: 'HTML parsing', names: ['ParseHTML']},
  {part: 'script parsing and compiling', names: ['v8.compile', 'v8.compileModule', 'v8.parseOnBackground']},
  {part: 'WebAssembly compiling', prefix: 'wasm.'},
  {part: 'script run: runtime start, program',
   names: ['EvaluateScript', 'FunctionCall', 'RunMicrotasks', 'v8.run', 'TimerFire', 'FireAnimationFrame']},
  {part: 'style and layout', names: ['UpdateLayoutTree', 'Layout', 'RecalculateStyles', 'PrePaint', 'Paint',
                                     'Layerize', 'UpdateLayerTree']},
];
const partOf = (name) => {
  const found = parts.find((p) => (p.names && p.names.includes(name)) || (p.prefix && name.startsWith(p.prefix)));
  return found ? found.part : null;
};

// The main thread's time in [from, to] of the trace's events `events`, by
// part: each event's own time (less the events inside it) goes to its part.
function shareOut(events, from, to) {
  const spans = events.filter((e) => e.ph === 'X' && e.dur > 0 && e.ts < to && e.ts + e.dur > from)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const totals = new Map();
  const add = (part, time) => totals.set(part, (totals.get(part) || 0) + time);
  const stack = [];
  const clip = (start, end) => Math.max(0, Math.min(end, to) - Math.max(start, from));
  // Walks the events in order, giving each stretch of time to the innermost
  // event open over it.
  let at = from;
  const advance = (until) => {
    if (until > at) {
      const open = stack[stack.length - 1];
      add(open ? open.part : 'no task (waiting)', clip(at, until));
      at = until;
    }
  };
  for (const event of spans) {
    while (stack.length > 0 && stack[stack.length - 1].end <= event.ts) {
      advance(stack[stack.length - 1].end);
      stack.pop();
    }
    advance(event.ts);
    const parent = stack[stack.length - 1];
    stack.push({end: event.ts + event.dur,
                part: partOf(event.name) || (parent ? parent.part : 'the browser\'s other work')});
  }
  while (stack.length > 0) {
    advance(stack[stack.length - 1].end);
    stack.pop();
  }
  advance(to);
  return totals;
}

// One traced load of `url` in a new context of `browser` with the CPU
// `slowdown` times slower; `recordTimes(firstPrompt)` marks the banner.
// Resolves to {banner, frame, parts: Map} in ms from the start of navigation.
async function tracedLoad(browser, url, slowdown, recordTimes, firstPrompt) {
  const context = await browser.newContext();
  await context.addInitScript(recordTimes, firstPrompt);
  const tab = await context.newPage();
  const cdp = await context.newCDPSession(tab);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
  const events = [];
  cdp.on('Tracing.dataCollected', ({value}) => events.push(...value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: {includedCategories: ['devtools.timeline', 'v8.execute', 'v8.wasm', 'blink.user_timing']},
  });
  await tab.goto(url);
  await tab.waitForFunction(() => window.vexlarTimes.bannerFrame !== null);
  await cdp.send('Tracing.end');
  await complete;
  await context.close();

  const start = events.find((e) => e.name === 'navigationStart' &&
                                   e.args && e.args.data && e.args.data.documentLoaderURL === url);
  const banner = events.find((e) => e.name === 'vexlar-banner');
  if (!start || !banner)
    throw new Error('the trace shows no navigation to the page, or no banner');
  const main = events.filter((e) => e.pid === start.pid && e.tid === start.tid);
  const paint = main.find((e) => e.name === 'firstContentfulPaint' && e.ts >= banner.ts) ||
                main.find((e) => e.name === 'firstPaint' && e.ts >= banner.ts);
  const frameEnd = paint ? paint.ts : banner.ts;
  const ms = (time) => time / 1000;
  // Until the first bytes of the page are parsed, the browser navigates,
  // as it does for any page.
  const parsing = main.find((e) => e.name === 'ParseHTML' && e.ts >= start.ts &&
                                   e.args && e.args.beginData && e.args.beginData.url === url);
  const parseStart = parsing ? Math.min(parsing.ts, banner.ts) : start.ts;
  const toBanner = shareOut(main, parseStart, banner.ts);
  toBanner.set('navigation (as for any page)', parseStart - start.ts);
  return {
    banner: ms(banner.ts - start.ts),
    frame: ms(frameEnd - banner.ts),
    parts: new Map([...toBanner].map(([part, time]) => [part, ms(time)])),
  };
}

// The time to decode the page's WebAssembly from its base64 text, as the
// program's script does (atob, then a byte array), in a tab `slowdown`
// times slower: the median of a few tries.
async function base64DecodeTime(browser, pageText, slowdown) {
  const found = /base64,([A-Za-z0-9+/=]+)/.exec(pageText);
  if (!found)
    return null;
  const context = await browser.newContext();
  const tab = await context.newPage();
  const cdp = await context.newCDPSession(tab);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
  const times = await tab.evaluate((text) => {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const begin = performance.now();
      const decoded = atob(text);
      const bytes = new Uint8Array(decoded.length);
      for (let k = 0; k < decoded.length; ++k)
        bytes[k] = decoded.charCodeAt(k);
      times.push(performance.now() - begin);
    }
    return times.sort((a, b) => a - b);
  }, found[1]);
  await context.close();
  return times[Math.floor(times.length / 2)];
}

module.exports = {tracedLoad, base64DecodeTime, parts};
