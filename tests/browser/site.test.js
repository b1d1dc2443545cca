// The site that `make site` writes (web/site/make_site.js), served by a
// static server on 127.0.0.1, in chromium with a profile of its own kept
// across visits: it is installable, a visit keeps it, so that a reload
// offline still gives a whole run, and a visit online after the site has
// changed gets the new page, whose worker drops the old version's cache.
// The single file served alone registers no worker.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { chromium } = require('playwright-core');
const {
  deadline, launchBrowser, openPage, servePage, texts, typeKeys, waitForLogEqual,
} = require('./page_driver');
const { serveSite } = require('./static_site');

const makeSite = path.join(__dirname, '..', '..', 'web', 'site', 'make_site.js');
// Builds the site of the page `page` in `folder` with make_site.js; returns
// its version, the hash that the worker's cache name carries.
function buildSite(page, folder) {
  execFileSync(process.execPath, [makeSite, page, folder]);
  const version = /^const site = (\{.*\});$/m.exec(fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8'));
  assert.ok(version, `${folder}/service-worker.js names no site version`);
  return JSON.parse(version[1]).version;
}

// Waits until the page's caches are named `expected`, and no more: the
// cache names are a state the worker reaches in its own time, looked at
// every 50 ms until the deadline.
async function waitForCaches(page, expected) {
  const names = await page.evaluate(async ([expected, deadline]) => {
    const until = Date.now() + deadline;
    for (;;) {
      const names = (await caches.keys()).sort();
      if (JSON.stringify(names) === expected || Date.now() > until)
        return names;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }, [JSON.stringify(expected), deadline]);
  assert.deepEqual(names, expected, `the caches are not ${JSON.stringify(expected)} within ${deadline} ms`);
}

async function waitForWorker(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: deadline});
}

async function wholeRun(page) {
  await waitForLogEqual(page, texts.heading + texts.prompts[0]);
  await typeKeys(page, texts.exampleEntries.join('\n') + '\n');
  await waitForLogEqual(page, texts.exampleScreen());
}

let work;
before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'vexlar-site-'));
});
after(() => fs.rmSync(work, {recursive: true, force: true}));

test('installable, kept offline, renewed when the site changes', async () => {
  const firstVersion = buildSite(process.env.VEXLAR_WEB_PAGE, path.join(work, 'first'));
  // The same page but for one byte more in its title.
  const changedPage = path.join(work, 'changed.html');
  const page = fs.readFileSync(process.env.VEXLAR_WEB_PAGE, 'utf8');
  assert.ok(page.includes('<title>Vexlar Calculator</title>'));
  fs.writeFileSync(changedPage, page.replace('<title>Vexlar Calculator</title>', '<title>Vexlar Calculator.</title>'));
  const changedVersion = buildSite(changedPage, path.join(work, 'changed'));
  assert.notEqual(changedVersion, firstVersion, 'a changed page gives the same worker');

  const site = await serveSite(path.join(work, 'first'));
  // Chromium as launchBrowser starts it, but with a profile folder of its
  // own, which keeps the worker and its cache from one visit to the next.
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-default-apps', '--disable-extensions'];
  if (process.getuid && process.getuid() === 0)
    args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: process.env.VEXLAR_CHROMIUM || '/usr/bin/chromium', headless: true, args,
  });
  const problems = [];
  try {
    const tab = context.pages()[0] || await context.newPage();
    tab.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warning')
        problems.push(`console ${message.type()}: ${message.text()}`);
    });
    tab.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));

    await tab.goto(site.url);
    await waitForLogEqual(tab, texts.heading + texts.prompts[0]);
    await waitForWorker(tab);
    await waitForCaches(tab, [`vexlar-calc-${firstVersion}`]);
    const cdp = await context.newCDPSession(tab);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    // Offline: the page comes from the worker's cache, and runs.
    site.offline = true;
    await context.setOffline(true);
    const servedBefore = site.served.length;
    const offlineLoad = await tab.reload();
    assert.ok(offlineLoad.fromServiceWorker(), 'the page offline did not come from the worker');
    await wholeRun(tab);
    assert.equal(await tab.title(), 'Vexlar Calculator');
    assert.deepEqual(site.served.slice(servedBefore), []);

    // The site changes; the next visit online gets the new page, and the new
    // worker takes over with a cache of its own, the old one dropped.
    site.folder = path.join(work, 'changed');
    site.offline = false;
    await context.setOffline(false);
    await tab.goto(site.url);
    assert.equal(await tab.title(), 'Vexlar Calculator.');
    await waitForLogEqual(tab, texts.heading + texts.prompts[0]);
    await waitForCaches(tab, [`vexlar-calc-${changedVersion}`]);

    // And it is the new page that is kept for offline use.
    site.offline = true;
    await context.setOffline(true);
    await tab.reload();
    assert.equal(await tab.title(), 'Vexlar Calculator.');
    await wholeRun(tab);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    await site.close();
  }
});

test('the single file served alone registers no worker', async () => {
  const browser = await launchBrowser();
  const server = await servePage();
  try {
    const {page, problems} = await openPage(browser, {url: server.url});
    await waitForLogEqual(page, texts.heading + texts.prompts[0]);
    await page.waitForFunction(() => document.readyState === 'complete', null, {timeout: deadline});
    assert.deepEqual(await page.evaluate(() => navigator.serviceWorker.getRegistrations().then((r) => r.length)), 0);
    assert.equal(await page.locator('link[rel="manifest"]').count(), 0);
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    await server.close();
  }
});
