// The site that `make site` writes (web/site/make_site.js), served by a
// static server on 127.0.0.1, at the host's root and under a sub-path as a
// project's pages are, in chromium with a profile of its own kept across
// visits: it is installable, a visit keeps it, so that a reload offline
// still gives a whole run, also at an address with a query string; once
// kept, it opens at once whatever the host does (down, answering with an
// error, or never answering); and after the site has changed, a later visit
// gets the new page, whose worker drops the old version's cache, but never
// the old page under the new version (a host's edge cache still serving
// it). The site's page names what an installed app shows. The single file
// served alone registers no worker. make_site.js writes only into a new or
// empty folder or over an earlier site. In chromium alone: the other
// engines' drivers here can neither take a page offline nor keep a profile
// from one visit to the next.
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

// What the worker of the page's registration does with the version the
// host now serves: 'redundant' where it did not install, 'activated' where
// it took over; asked of the browser at once, and awaited until the deadline.
async function newWorkerOutcome(page) {
  const outcome = await page.evaluate(async (deadline) => {
    const registration = await navigator.serviceWorker.getRegistration();
    const found = new Promise((resolve) =>
      registration.addEventListener('updatefound', () => resolve(registration.installing), {once: true}));
    const underWay = registration.installing; // the browser's own check, on the visit
    registration.update().catch(() => {});
    const timeUp = (what) => new Promise((resolve) => setTimeout(() => resolve(what), deadline));
    const worker = underWay || await Promise.race([found, timeUp(null)]);
    if (!worker)
      return `no new worker within ${deadline} ms`;
    const settled = () => worker.state === 'redundant' || worker.state === 'activated';
    if (settled())
      return worker.state;
    return Promise.race([
      new Promise((resolve) => worker.addEventListener('statechange', () => settled() && resolve(worker.state))),
      timeUp(`the new worker still ${worker.state} after ${deadline} ms`),
    ]);
  }, deadline);
  return outcome;
}

// The title of the page that a version's cache keeps as './'.
function keptTitle(page, version) {
  return page.evaluate(async (name) => {
    const kept = await caches.match('./', {cacheName: name});
    return kept ? /<title>([^<]*)<\/title>/.exec(await kept.text())[1] : null;
  }, `vexlar-calc-${version}`);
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

// How long a visit to the kept site may take to open the page: a player
// waits a few seconds at most, whatever the host does.
const openingDeadline = 5000;

let work;
let firstVersion;
let changedVersion;
before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'vexlar-site-'));
  firstVersion = buildSite(process.env.VEXLAR_WEB_PAGE, path.join(work, 'first'));
  // The same page but for one byte more in its title, and one more at the
  // end of its first script, which its own policy's hash then no longer
  // allows: the site's copy runs only if make_site.js hashes it anew.
  const changedPage = path.join(work, 'changed.html');
  const page = fs.readFileSync(process.env.VEXLAR_WEB_PAGE, 'utf8');
  assert.ok(page.includes('<title>Vexlar Calculator</title>'));
  fs.writeFileSync(changedPage, page.replace('<title>Vexlar Calculator</title>', '<title>Vexlar Calculator.</title>')
    .replace('</script>', '\n</script>'));
  changedVersion = buildSite(changedPage, path.join(work, 'changed'));
  assert.notEqual(changedVersion, firstVersion, 'a changed page gives the same worker');
});
after(() => fs.rmSync(work, {recursive: true, force: true}));

// The first site served at `base`, in chromium as launchBrowser starts it
// but with a profile folder of its own, which keeps the worker and its cache
// from one visit to the next; then `visits(site, context, tab, problems)`,
// after a first visit has kept the site, checked installable.
async function afterInstall(base, visits) {
  const site = await serveSite(path.join(work, 'first'), {base});
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-default-apps', '--disable-extensions'];
  if (process.getuid && process.getuid() === 0)
    args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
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
    // Every file of the site kept once, the page as the folder's address.
    const kept = await tab.evaluate((name) => caches.open(name).then((cache) => cache.keys())
      .then((requests) => requests.map((request) => request.url).sort()), `vexlar-calc-${firstVersion}`);
    assert.deepEqual(kept, ['', 'apple-touch-icon.png', 'icon-192.png', 'icon-512.png', 'icon.svg',
                            'manifest.webmanifest', 'screenshot-narrow.png', 'screenshot-wide.png']
      .map((name) => site.url + name));
    const cdp = await context.newCDPSession(tab);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    // The manifest and the worker are those beside the page, and the app
    // starts at the page, its scope the site's folder, wherever the folder is.
    assert.equal(await tab.evaluate(() => navigator.serviceWorker.controller.scriptURL),
                 site.url + 'service-worker.js');
    const {url: manifestUrl, data} = await cdp.send('Page.getAppManifest');
    assert.equal(manifestUrl, site.url + 'manifest.webmanifest');
    const manifest = JSON.parse(data);
    assert.equal(new URL(manifest.start_url, manifestUrl).href, site.url);
    assert.equal(new URL(manifest.scope, manifestUrl).href, site.url);
    await visits(site, context, tab, problems);
  } finally {
    await context.close();
    await site.close();
  }
}

for (const base of ['/', '/vexlar-calc/']) {
  test(`served at ${base}: installable, kept offline, renewed on a later visit when the site changes`, () =>
    afterInstall(base, async (site, context, tab, problems) => {
      // Offline: the page comes from the worker's cache, and runs.
      await context.setOffline(true);
      const servedBefore = site.served.length;
      const offlineLoad = await tab.reload();
      assert.ok(offlineLoad.fromServiceWorker(), 'the page offline did not come from the worker');
      await wholeRun(tab);
      assert.equal(await tab.title(), 'Vexlar Calculator');
      assert.deepEqual(site.served.slice(servedBefore), []);

      // The site changes; a visit online takes the new version, whose worker
      // keeps it in a cache of its own, the old one dropped; and the next
      // visit opens the new page.
      site.folder = path.join(work, 'changed');
      await context.setOffline(false);
      await tab.goto(site.url);
      await waitForLogEqual(tab, texts.heading + texts.prompts[0]);
      await waitForCaches(tab, [`vexlar-calc-${changedVersion}`]);
      await tab.goto(site.url);
      assert.equal(await tab.title(), 'Vexlar Calculator.');
      await waitForLogEqual(tab, texts.heading + texts.prompts[0]);

      // And it is the new page that is kept for offline use.
      await context.setOffline(true);
      await tab.reload();
      assert.equal(await tab.title(), 'Vexlar Calculator.');
      await wholeRun(tab);
      assert.deepEqual(problems, []);
    }));
}

// A shared link (?ref=...) or a launcher may add a query string: the page
// is kept once, under its folder's address, whatever follows it.
test('offline, the kept site opens and runs a whole city at an address with a query string', () =>
  afterInstall('/vexlar-calc/', async (site, context, tab, problems) => {
    await context.setOffline(true);
    for (const address of ['?ref=x', 'index.html?x']) {
      const load = await tab.goto(site.url + address);
      assert.ok(load.fromServiceWorker(), `${address}: the page offline did not come from the worker`);
      await wholeRun(tab);
    }
    assert.deepEqual(problems, []);
  }));

// A host's edge cache may serve the old page for a while after the new
// worker (GitHub Pages keeps a file for 10 minutes): the new version must
// then not install, and the old one stays whole, until the host serves the
// new page too.
test('a new worker beside the old page keeps the old version whole, and a visit after the host catches up ' +
     'takes the new one', () =>
  afterInstall('/vexlar-calc/', async (site, context, tab, problems) => {
    site.folder = path.join(work, 'changed');
    site.from = {'index.html': path.join(work, 'first')};
    await tab.goto(site.url);
    await waitForLogEqual(tab, texts.heading + texts.prompts[0]);
    assert.equal(await newWorkerOutcome(tab), 'redundant', 'the new version installed with the old page');
    await waitForCaches(tab, [`vexlar-calc-${firstVersion}`]);
    assert.equal(await keptTitle(tab, firstVersion), 'Vexlar Calculator');
    await tab.goto(site.url);
    assert.equal(await tab.title(), 'Vexlar Calculator');

    site.from = {};
    await tab.goto(site.url);
    await waitForCaches(tab, [`vexlar-calc-${changedVersion}`]);
    assert.equal(await keptTitle(tab, changedVersion), 'Vexlar Calculator.');
    await tab.goto(site.url);
    assert.equal(await tab.title(), 'Vexlar Calculator.');
    await wholeRun(tab);
    assert.deepEqual(problems, []);
  }));

// Whatever took the version's cache (the browser short of room, or a newer
// version's activation while this worker still answered), the worker does
// not make it anew: an empty cache of a version that no activation will
// delete again.
test('with its cache gone, the worker answers from the host and makes no cache anew', () =>
  afterInstall('/', async (site, context, tab) => {
    await tab.evaluate((name) => caches.delete(name), `vexlar-calc-${firstVersion}`);
    const load = await tab.reload();
    assert.ok(load.fromServiceWorker(), 'the page did not come through the worker');
    await waitForLogEqual(tab, texts.heading + texts.prompts[0]);
    assert.deepEqual(await tab.evaluate(() => caches.keys()), []);
  }));

// Each in turn, on the same kept site: a failure of one leaves the page kept
// for the next.
const hostFaults = [
  {fault: 503, what: 'answers 503'},
  {fault: 404, what: 'answers 404'},
  {fault: 'silent', what: 'takes the request and never answers'},
  {fault: 'gone', what: 'drops the connection'},
];

test('once kept, the site opens at once whatever the host does', (t) =>
  afterInstall('/vexlar-calc/', async (site, context, tab) => {
    for (const {fault, what} of hostFaults) {
      await t.test(`the host ${what}`, async () => {
        site.fault = fault;
        const load = await tab.goto(site.url, {timeout: openingDeadline});
        assert.ok(load.fromServiceWorker(), 'the page did not come from the worker');
        assert.equal(load.status(), 200);
        await wholeRun(tab);
        assert.equal(await tab.title(), 'Vexlar Calculator');
      });
    }
    // The host's answers replaced nothing: the version kept is the first.
    site.fault = null;
    await waitForCaches(tab, [`vexlar-calc-${firstVersion}`]);
  }));

test('the site\'s page names what an installed app shows', async () => {
  const folder = path.join(work, 'first');
  const page = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
  const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'manifest.webmanifest'), 'utf8'));
  // The width and height of a PNG file of the site, from its header.
  const pngSize = (name) => {
    const bytes = fs.readFileSync(path.join(folder, name));
    assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG', `${name} is no PNG`);
    return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
  };
  const head = page.slice(0, page.indexOf('</head>'));
  assert.ok(head.includes('<meta name="apple-mobile-web-app-title" content="Vexlar Calc">'), head);
  assert.equal(manifest.short_name, 'Vexlar Calc');
  const touchIcon = /<link rel="apple-touch-icon" href="([^"]+)">/.exec(head);
  assert.ok(touchIcon, 'no apple-touch-icon');
  assert.deepEqual(pngSize(touchIcon[1]), [180, 180]);
  // A theme colour for each scheme, the dark one the dark launch colour.
  const light = /<meta name="theme-color" content="(#[0-9a-f]{6})" media="\(prefers-color-scheme: light\)">/
    .exec(head);
  const dark = /<meta name="theme-color" content="(#[0-9a-f]{6})" media="\(prefers-color-scheme: dark\)">/
    .exec(head);
  assert.ok(light && dark, `no theme colour for each scheme in:\n${head}`);
  assert.equal(light[1], manifest.theme_color);
  assert.notEqual(dark[1], light[1]);
  assert.equal(dark[1], manifest.user_preferences.color_scheme_dark.theme_color);
  assert.notEqual(manifest.user_preferences.color_scheme_dark.background_color, manifest.background_color);
  // Screenshots for a phone and a wide screen, of the sizes they say.
  const screenshots = Object.fromEntries(manifest.screenshots.map((s) => [s.form_factor, s]));
  assert.deepEqual(Object.keys(screenshots).sort(), ['narrow', 'wide']);
  for (const {src, sizes, type, form_factor: form} of manifest.screenshots) {
    assert.equal(type, 'image/png');
    const [width, height] = pngSize(src);
    assert.equal(sizes, `${width}x${height}`, src);
    assert.ok(form === 'wide' ? width > height : height > width, `${src} is not ${form}`);
  }
});

// Served beside a worker that it could register (the site's, which would
// install), the single file never asks for it. The page registers on its
// load event, and the worker's request would follow at once: what does not
// come within the hold after the load does not come.
const registrationHold = 2000;
test('the single file served alone registers no worker', async () => {
  const browser = await launchBrowser();
  const worker = fs.readFileSync(path.join(work, 'first', 'service-worker.js'));
  const server = await servePage({files: {'/service-worker.js': {type: 'text/javascript', body: worker}}});
  try {
    const {page, problems} = await openPage(browser, {url: server.url});
    await waitForLogEqual(page, texts.heading + texts.prompts[0]);
    await page.waitForFunction(() => document.readyState === 'complete', null, {timeout: deadline});
    const registered = await page.evaluate((hold) => Promise.race([
      navigator.serviceWorker.ready.then(() => 'a worker is ready'),
      new Promise((resolve) => setTimeout(() => resolve('none'), hold)),
    ]), registrationHold);
    assert.equal(registered, 'none');
    assert.deepEqual(server.requested, ['/vexlar-calc.html']);
    assert.deepEqual(await page.evaluate(() => navigator.serviceWorker.getRegistrations().then((r) => r.length)), 0);
    assert.equal(await page.locator('link[rel="manifest"]').count(), 0);
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    await server.close();
  }
});

// make_site.js PAGE FOLDER in each kind of folder: where FOLDER holds
// anything but an earlier site, it writes nothing and leaves every file
// there as it was, `.` (a checkout) among them.
test('make_site.js writes a new or empty folder or over an earlier site, and refuses any other', () => {
  const sandbox = path.join(work, 'folders');
  fs.mkdirSync(sandbox);
  const earlierSite = (folder) => fs.cpSync(path.join(work, 'changed'), folder, {recursive: true});
  const keepMe = (file) => fs.writeFileSync(file, 'keep me');
  const cases = [
    {name: 'a folder not there yet', folder: 'fresh', writes: true},
    {name: 'an empty folder', folder: 'empty', make: (f) => fs.mkdirSync(f), writes: true},
    {name: 'an earlier site', folder: 'earlier', make: earlierSite, writes: true},
    {name: 'a folder with a file of its own', folder: 'victim',
     make: (f) => { fs.mkdirSync(f); keepMe(path.join(f, 'notes.txt')); }, writes: false},
    {name: 'an earlier site with a file of its own', folder: 'site-and-notes',
     make: (f) => { earlierSite(f); keepMe(path.join(f, 'notes.txt')); }, writes: false},
    {name: 'a file', folder: 'a-file', make: keepMe, writes: false},
    {name: '. in a checkout', folder: '.', cwd: path.join(sandbox, 'checkout'),
     make: (f) => { fs.mkdirSync(f); keepMe(path.join(f, 'README.md')); }, writes: false},
  ];
  const firstFiles = fs.readdirSync(path.join(work, 'first')).sort();
  // Every file under `folder` with its bytes.
  const contents = (folder) => fs.statSync(folder).isFile() ? fs.readFileSync(folder, 'latin1') :
    Object.fromEntries(fs.readdirSync(folder, {recursive: true}).sort()
      .map((name) => [name, fs.readFileSync(path.join(folder, name), 'latin1')]));
  for (const {name, folder, cwd = sandbox, make = () => {}, writes} of cases) {
    const where = path.resolve(cwd, folder);
    make(where);
    const before = fs.existsSync(where) ? contents(where) : null;
    const beside = fs.readdirSync(path.dirname(where)).sort();
    let failed = null;
    try {
      execFileSync(process.execPath, [makeSite, process.env.VEXLAR_WEB_PAGE, folder], {cwd, stdio: 'pipe'});
    } catch (error) {
      failed = error;
    }
    if (writes) {
      assert.equal(failed, null, `${name}: ${failed && failed.stderr}`);
      assert.deepEqual(contents(where), contents(path.join(work, 'first')), `${name}: not the site`);
      assert.deepEqual(fs.readdirSync(where).sort(), firstFiles);
    } else {
      assert.ok(failed, `${name}: make_site.js did not refuse it`);
      assert.equal(failed.status, 1, `${name}: ${failed.stderr}`);
      assert.match(String(failed.stderr), /not writing the site at/, name);
      assert.deepEqual(contents(where), before, `${name}: changed`);
    }
    // Nothing of the work left beside it.
    assert.deepEqual(fs.readdirSync(path.dirname(where)).sort(),
                     [...new Set([...beside, path.basename(where)])].sort(), `${name}: left beside it`);
  }
});
