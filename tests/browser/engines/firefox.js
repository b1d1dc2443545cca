// Firefox behind the engines' interface (index.js): Debian's firefox-esr,
// headless, driven over WebDriver BiDi, which Firefox speaks itself, by
// puppeteer-core: no geckodriver and no browser of puppeteer's own.
// VEXLAR_FIREFOX names the browser, /usr/bin/firefox-esr unless told
// otherwise.
'use strict';

const assert = require('node:assert/strict');
const puppeteer = require('puppeteer-core');
const { deadline, pageUrl } = require('../page_driver');
const { chordValues, keysWebDriverLacks } = require('./webdriver_keys');
const { dragMouse } = require('./mouse_drag');
const { waitInPage } = require('./wait_in_page');

// Firefox hands a paste event that a page made itself an empty
// clipboardData, so text is pasted at once through the clipboard instead.
const cannot = {
  syntheticPaste: 'Firefox gives a paste event made by the page no data',
  fileRequests: "Firefox's WebDriver BiDi reports no request for a file: URL",
  javaScriptOff: "Firefox's WebDriver BiDi has no emulation.setScriptingEnabled, and the javascript.enabled " +
                 'preference would turn it off in the whole browser that the suite shares',
  macShortcuts: "Firefox on Linux copies by Ctrl+C alone, and the ui.key.accelKey preference that would make " +
                'Meta its shortcut key would take Ctrl+C from the whole browser that the suite shares',
  touchScreen: "Firefox's WebDriver BiDi emulates no touch screen, and the ui.primaryPointerCapabilities " +
               'preference would make one of the whole browser that the suite shares',
  atCommit: "puppeteer's navigation over WebDriver BiDi returns at the document's load at the earliest",
};
for (const key of keysWebDriverLacks)
  cannot[`key:${key}`] = `WebDriver's table of keys has no ${key}, so no WebDriver client can press it`;

// Firefox's own services that would go to the network, off, in the fresh
// profile puppeteer makes for each launch (on top of puppeteer's own
// preferences for automation). Anything that still asks for a host on the
// network meets a proxy that answers nowhere: 127.0.0.1 itself is never sent
// through a proxy, so the tests' own server stays reachable.
const offlinePrefs = {
  'app.update.disabledForTesting': true,
  'app.update.auto': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.downloads.remote.enabled': false,
  'browser.safebrowsing.blockedURIs.enabled': false,
  'browser.safebrowsing.provider.mozilla.updateURL': '',
  'browser.safebrowsing.provider.google4.updateURL': '',
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.unified': false,
  'toolkit.telemetry.server': '',
  'toolkit.telemetry.archive.enabled': false,
  'datareporting.healthreport.uploadEnabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'network.captive-portal-service.enabled': false,
  'captivedetect.canonicalURL': '',
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.prefetch-next': false,
  'network.http.speculative-parallel-limit': 0,
  'network.trr.mode': 5,
  'extensions.update.enabled': false,
  'extensions.getAddons.cache.enabled': false,
  'extensions.blocklist.enabled': false,
  'extensions.systemAddon.update.enabled': false,
  'media.gmp-manager.updateEnabled': false,
  'browser.region.update.enabled': false,
  'browser.region.network.url': '',
  'geo.provider.network.url': '',
  'dom.push.connection.enabled': false,
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.page': 0,
  // Remote settings (blocklists, certificate lists and the like) would sync
  // from Mozilla's server at start: their server is a closed port here,
  // which Firefox takes only with MOZ_REMOTE_SETTINGS_DEVTOOLS set.
  'services.settings.server': 'http://127.0.0.1:9/remote-settings-off/v1',
  'security.remote_settings.crlite_filters.enabled': false,
  'security.remote_settings.intermediates.enabled': false,
  'security.OCSP.enabled': 0,
  'browser.topsites.contile.enabled': false,
  'browser.newtabpage.activity-stream.feeds.system.topstories': false,
  'browser.newtabpage.activity-stream.feeds.section.topstories': false,
  'browser.newtabpage.activity-stream.default.sites': '',
  'browser.discovery.enabled': false,
  'app.normandy.enabled': false,
  'app.shield.optoutstudies.enabled': false,
  'network.proxy.type': 1,
  'network.proxy.http': '127.0.0.1',
  'network.proxy.http_port': 9,
  'network.proxy.ssl': '127.0.0.1',
  'network.proxy.ssl_port': 9,
  'network.proxy.allow_hijacking_localhost': false,
  // The page may write the clipboard without a user's gesture first, so
  // that a test can put text there for Ctrl+V to paste.
  'dom.events.testing.asyncClipboard': true,
};

// With `desktop`, the windows open on the X display of DISPLAY, with
// accessibility on (GNOME_ACCESSIBILITY), so that the tree goes to the
// AT-SPI bus of the session.
async function launch({desktop = false} = {}) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.VEXLAR_FIREFOX || '/usr/bin/firefox-esr',
    headless: !desktop,
    extraPrefsFirefox: offlinePrefs,
    env: {...process.env, MOZ_REMOTE_SETTINGS_DEVTOOLS: '1', ...(desktop ? {GNOME_ACCESSIBILITY: '1'} : {})},
  });
  return {
    async open({url = pageUrl, initScript = null, javaScriptOff = false} = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      if (initScript)
        await page.evaluateOnNewDocument(initScript);
      if (javaScriptOff)
        await page.setJavaScriptEnabled(false);
      const requests = [];
      const problems = [];
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        const wanted = request.url();
        requests.push(wanted);
        if (wanted === url || /^(data|blob):/.test(wanted))
          return request.continue();
        problems.push(`request refused: ${wanted}`);
        return request.abort();
      });
      page.on('console', (message) => {
        if (message.type() === 'error' || message.type() === 'warn')
          problems.push(`console ${message.type()}: ${message.text()}`);
      });
      page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
      await page.goto(url);
      const keyboard = page.keyboard;
      return {
        page,
        problems,
        requests,
        async press(chord) {
          const values = chordValues(chord);
          for (const value of values)
            await keyboard.down(value);
          for (const value of values.reverse())
            await keyboard.up(value);
        },
        type: (text) => keyboard.type(text),
        putOnClipboard: (text) => page.evaluate((text) => navigator.clipboard.writeText(text), text),
        async paste(text) {
          await this.putOnClipboard(text);
          await this.press('Control+V');
        },
        copiedText: () => page.evaluate(() => navigator.clipboard.readText()),
        drag: (points) => dragMouse(page.mouse, points),
        log: () => page.evaluate(() => document.querySelector('#screen').textContent),
        async waitForLog(how, text) {
          const {ok, shown} = await page.evaluate(waitInPage, [how, text, deadline]);
          assert.ok(ok, `the console did not show ${how} ${JSON.stringify(text)} within ${deadline} ms; ` +
                        `it shows:\n${JSON.stringify(shown)}`);
        },
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

module.exports = { name: 'firefox', cannot, launch };
