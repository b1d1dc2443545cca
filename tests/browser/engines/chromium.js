// Chromium behind the engines' interface (index.js): Debian's chromium,
// headless, driven by playwright-core as page_driver.js opens it.
'use strict';

const { launchBrowser, logText, openPage, phoneProfile, waitForLog } = require('../page_driver');
const { dragMouse } = require('./mouse_drag');

const cannot = {};

// What a Mac's browser does with Meta and a letter: its menu's command,
// which runs where the page does not prevent the key. Chromium takes a
// key event's commands on any system, as its Mac build does.
const macCommands = {a: 'selectAll', c: 'copy', v: 'paste', x: 'cut'};
// The Input.dispatchKeyEvent calls of a press of Meta and `letter`.
function macChord(letter) {
  const meta = {key: 'Meta', code: 'MetaLeft', windowsVirtualKeyCode: 91, modifiers: 4};
  const key = {key: letter, code: `Key${letter.toUpperCase()}`, windowsVirtualKeyCode: letter.toUpperCase().charCodeAt(0),
               modifiers: 4};
  return [{type: 'rawKeyDown', ...meta}, {type: 'rawKeyDown', ...key, commands: [macCommands[letter]]},
          {type: 'keyUp', ...key}, {type: 'keyUp', ...meta, modifiers: 0}];
}

async function launch({desktop = false} = {}) {
  const browser = await launchBrowser({desktop});
  return {
    async open({url, initScript = null, javaScriptOff = false, touchScreen = false, atCommit = false} = {}) {
      const {page, context, requests, problems} = await openPage(browser, {
        ...(url === undefined ? {} : {url}), initScript, atCommit,
        contextOptions: {...(touchScreen ? phoneProfile : {}), javaScriptEnabled: !javaScriptOff},
      });
      return {
        page,
        problems,
        requests,
        press: (chord) => page.keyboard.press(chord),
        type: (text) => page.keyboard.type(text),
        async putOnClipboard(text) {
          await context.grantPermissions(['clipboard-read', 'clipboard-write']);
          await page.evaluate((text) => navigator.clipboard.writeText(text), text);
        },
        async paste(text) {
          await this.putOnClipboard(text);
          await page.keyboard.press('ControlOrMeta+V');
        },
        async pressAsMac(chord) {
          const letter = /^Meta\+([a-z])$/i.exec(chord);
          if (!letter || !(letter[1].toLowerCase() in macCommands))
            throw new Error(`chromium.js presses no ${chord} as a Mac does`);
          const session = await context.newCDPSession(page);
          for (const event of macChord(letter[1].toLowerCase()))
            await session.send('Input.dispatchKeyEvent', event);
          await session.detach();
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
