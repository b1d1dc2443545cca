// Lighthouse's four scores (performance, accessibility, best practices,
// SEO) for a page, with its mobile preset (the default: a phone's screen,
// 4× CPU slowdown, a slow network) and its desktop one, in Debian's
// chromium, headless, started by Lighthouse's own launcher with that
// browser: nothing is downloaded. Lighthouse 12 is an ES module, found
// through NODE_PATH like playwright-core.
'use strict';

const path = require('node:path');
const { pathToFileURL } = require('node:url');

const load = (file) => import(pathToFileURL(file).href);

// Resolves to [{preset, scores: {performance, accessibility, ...}, failed:
// [audit ids below 1 in those three, each with its explanation where it
// gives one]}] for `url`.
async function lighthouseScores(url) {
  const entry = require.resolve('lighthouse');
  const {default: lighthouse} = await load(entry);
  const desktop = (await load(path.join(path.dirname(entry), 'config', 'desktop-config.js'))).default;
  const chromeLauncher = await load(require.resolve('chrome-launcher'));
  const chromeFlags = ['--headless=new', '--disable-gpu', '--disable-background-networking',
                       '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-extensions'];
  if (process.getuid && process.getuid() === 0)
    chromeFlags.push('--no-sandbox');
  const results = [];
  for (const [preset, config] of [['mobile', undefined], ['desktop', desktop]]) {
    const chrome = await chromeLauncher.launch({
      chromePath: process.env.VEXLAR_CHROMIUM || '/usr/bin/chromium', chromeFlags,
    });
    try {
      const {lhr} = await lighthouse(url, {port: chrome.port, output: 'json', logLevel: 'error'}, config);
      const scores = {};
      const failed = [];
      for (const [id, category] of Object.entries(lhr.categories)) {
        scores[id] = category.score === null ? null : Math.round(category.score * 100);
        if (id === 'performance')
          continue;
        for (const ref of category.auditRefs) {
          const audit = lhr.audits[ref.id];
          if (ref.weight > 0 && audit.score !== null && audit.score < 1)
            failed.push(audit.explanation ? `${ref.id} (${audit.explanation})` : ref.id);
        }
      }
      results.push({preset, scores, failed, runtimeError: lhr.runtimeError && lhr.runtimeError.message});
    } finally {
      await chrome.kill();
    }
  }
  return results;
}

module.exports = {lighthouseScores};
