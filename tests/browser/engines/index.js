// The browser engine that a browser test runs in, chosen by
// VEXLAR_BROWSER_ENGINE (chromium, firefox or webkit; CTest sets it, and
// chromium is the default), behind one small interface:
//   engine.name                 'chromium', 'firefox' or 'webkit'
//   engine.cannot[what]         why the engine cannot do `what`, or
//                               undefined where it can: 'clipboard' (paste),
//                               'syntheticPaste' (a paste event made by the
//                               page carries its data), 'consoleMessages'
//                               (console messages among tab.problems),
//                               'fileRequests' (file: URLs among
//                               tab.requests), 'key:NAME' (press the key),
//                               'altGr' (a Ctrl+Alt chord with a character
//                               gives the key event that character, as
//                               AltGr does), 'initScript' and
//                               'javaScriptOff' (open's options of those
//                               names), 'wasmPolicy' (a policy without
//                               'wasm-unsafe-eval' refuses the WebAssembly),
//                               'touchScreen' (open's option), 'macShortcuts'
//                               (tab.pressAsMac), 'initScriptAtUrl' (an
//                               initScript with a url), 'atCommit' (open's
//                               option)
//   await engine.launch({desktop})
//                               a browser: {open(options), close()}; with
//                               desktop (chromium and firefox), windowed on
//                               DISPLAY, its accessibility tree on AT-SPI
//   await browser.open({url, initScript, javaScriptOff, touchScreen, atCommit})
//                               a tab with the page (the file by default),
//                               running initScript (a function) before the
//                               page's scripts, with JavaScript off, or on
//                               a phone's touch screen; once the page has
//                               loaded, or with atCommit once its navigation
//                               is under way:
//     tab.press(chord)          presses a key by name as a real key event
//                               ('Enter', 'Control+C', 'Shift+A', 'a')
//     tab.type(text)            types characters, one key press each
//     tab.paste(text)           puts text on the clipboard and presses Ctrl+V
//                               (not where engine.cannot.clipboard says why)
//     tab.copiedText()          the clipboard's text, and
//     tab.putOnClipboard(text)  puts text there (neither where
//                               engine.cannot.clipboard says why)
//     tab.pressAsMac(chord)     presses Meta and a letter as a Mac's browser
//                               takes them: Meta+C copies where the page
//                               lets the key through (not where
//                               engine.cannot.macShortcuts says why)
//     tab.drag(points)          presses the mouse's main button at the first
//                               of the points ({x, y}, CSS pixels from the
//                               viewport's corner), moves through the rest
//                               and releases it at the last: one point is a
//                               click
//     tab.log()                 the console's text
//     tab.waitForLog(how, text) waits until the console's text is `text`
//                               ('equal'), ends with it ('ending') or holds
//                               it ('holding'); fails after the deadline
//     tab.evaluate(fn, arg)     runs fn(arg) in the page, gives its result
//     tab.problems              refused requests, console errors and
//                               warnings and uncaught exceptions so far
//     tab.requests              every URL the page asked for
//     await tab.close()
// and the steps the suites share, written once over that interface.
'use strict';

const assert = require('node:assert/strict');
const { texts } = require('../page_driver');

const engineNames = ['chromium', 'firefox', 'webkit'];
const engineName = process.env.VEXLAR_BROWSER_ENGINE || 'chromium';
if (!engineNames.includes(engineName))
  throw new Error(`VEXLAR_BROWSER_ENGINE (${engineName}) is none of ${engineNames.join(', ')}`);
const engine = require(`./${engineName}`);

// Types `keys` as key presses: "\n" is Enter, "\u0004" Ctrl+D, the rest
// characters.
async function typeKeys(tab, keys) {
  for (const part of keys.split(/(\n|\u0004)/)) {
    if (part === '\n')
      await tab.press('Enter');
    else if (part === '\u0004')
      await tab.press('Control+D');
    else if (part !== '')
      await tab.type(part);
  }
}

// Answers the nine prompts with the worked example's entries on one line
// and waits for the closing wait.
async function reachTheWait(tab) {
  await tab.waitForLog('ending', texts.prompts[0]);
  await typeKeys(tab, texts.exampleEntries.join(' ') + '\n');
  await tab.waitForLog('ending', texts.closingPrompt);
}

// Hands the page `text` as one paste event, as if pasted at once: one that
// the test makes in the page, or where the engine gives such an event no
// data, a real Ctrl+V from the clipboard.
async function pasteAtOnce(tab, text) {
  if (engine.cannot.syntheticPaste)
    return tab.paste(text);
  await tab.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    document.activeElement.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,
                                                                      cancelable: true}));
  }, text);
}

// Fails on any problem the tab saw (the offline suite says in a skip what
// the engine does not let it see).
function assertNoProblems(tab) {
  assert.deepEqual(tab.problems, []);
}

module.exports = { engine, engineName, typeKeys, reachTheWait, pasteAtOnce, assertNoProblems };
