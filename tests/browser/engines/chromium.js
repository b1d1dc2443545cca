// Chromium behind the engines' interface (index.js): Debian's chromium,
// headless, driven by playwright-core as page_driver.js opens it.
'use strict';

const { launchBrowser, logText, openPage, waitForLog } = require('../page_driver');
const { dragMouse } = require('./mouse_drag');

const cannot = {};

async function launch({desktop = false} = {}) {
  const browser = await launchBrowser({desktop});
  return {
    async open({url, initScript = null, javaScriptOff = false} = {}) {
      const {page, context, requests, problems} = await openPage(browser, {
        ...(url === undefined ? {} : {url}), initScript, contextOptions: {javaScriptEnabled: !javaScriptOff},
      });
      return {
        page,
        problems,
        requests,
        press: (chord) => page.keyboard.press(chord),
        type: (text) => page.keyboard.type(text),
        async paste(text) {
          await context.grantPermissions(['clipboard-read', 'clipboard-write']);
          await page.evaluate((text) => navigator.clipboard.writeText(text), text);
          await page.keyboard.press('ControlOrMeta+V');
        },
        async copiedText() {
          await context.grantPermissions(['clipboard-read', 'clipboard-write']);
          return page.evaluate(() => navigator.clipboard.readText());
        },
        drag: (points) => dragMouse(page.mouse, points),
        log: () => logText(page),
        waitForLog: (how, text) => waitForLog(page, how, text),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

module.exports = { name: 'chromium', cannot, launch };
