// The page's first screen, the banner and the first prompt, is drawn at
// once, before the program has started; the program starts after the first
// frame, and every key typed before it runs is kept, echoed and handed to it
// in order, as a terminal keeps type-ahead. Where what the program writes
// differs from the first screen drawn (a page built with a wrong capture),
// the program's own text replaces it, and the run shows exactly what the
// program wrote. In the engine that VEXLAR_BROWSER_ENGINE names
// (engines/index.js).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { after, before, describe, test } = require('node:test');
const { deadline, servePage, texts } = require('./page_driver');
const { withPolicyHashes } = require('../../web/policy_hashes');
const { assertNoProblems, engine, typeKeys } = require('./engines');

let browser;
before(async () => { browser = await engine.launch(); });
after(async () => { await browser.close(); });

const start = texts.heading + texts.prompts[0];
const entriesOnOneLine = texts.exampleEntries.join(' ') + '\n';
const entriesLineByLine = texts.exampleEntries.map((entry) => entry + '\n').join('');
// The screen of the worked example typed ahead, all of it before the
// program read the first entry: the echo of what was typed follows the
// first prompt, and the other prompts come one after the other.
const typedAheadScreen = (typed) =>
  start + typed + texts.prompts.slice(1).join('') + texts.figures('15', '14.999');

// Keeps the program from starting till the test calls
// window.startProgram(): its factory (createVexlarCalc), once the page's
// script defines it, waits for that call. window.programStarted tells
// whether it has been called.
const holdProgram = () => {
  let factory = null;
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  window.programStarted = false;
  window.startProgram = release;
  Object.defineProperty(window, 'createVexlarCalc', {
    configurable: true,
    get: () => factory && ((options) => released.then(() => {
      window.programStarted = true;
      return factory(options);
    })),
    set: (value) => { factory = value; },
  });
};

// Opens the page at `url` (the file by default) with the program held back
// where the engine can run a script before the page's own there (held:
// true), or as it comes.
async function openHeld(url) {
  if (engine.cannot.initScript || (url !== undefined && engine.cannot.initScriptAtUrl))
    return {tab: await browser.open({url}), held: false};
  return {tab: await browser.open({url, initScript: holdProgram}), held: true};
}

test('the whole city typed at once right after navigation: the run shows every entry, in order', async () => {
  const tab = await browser.open();
  await typeKeys(tab, entriesOnOneLine);
  await tab.waitForLog('equal', typedAheadScreen(entriesOnOneLine));
  assertNoProblems(tab);
  await tab.close();
});

test('before the program starts, the first screen is shown and keys typed are echoed; the program then ' +
     'reads them in order', {skip: engine.cannot.initScript}, async () => {
  const {tab} = await openHeld(undefined);
  await tab.waitForLog('equal', start);
  await typeKeys(tab, entriesLineByLine);
  await tab.waitForLog('equal', start + entriesLineByLine);
  assert.equal(await tab.evaluate(() => window.programStarted), false, 'the program started before the keys');
  await tab.evaluate(() => window.startProgram());
  await tab.waitForLog('equal', typedAheadScreen(entriesLineByLine));
  assertNoProblems(tab);
  await tab.close();
});

// The first frame that draws anything on the console, and what had happened
// by then, in window.firstFrame: run before the page's scripts, this frame
// callback comes before the page's own in every frame.
const recordFirstFrame = () => {
  const record = () => {
    const screen = document.getElementById('screen');
    if (!screen || screen.textContent === '') {
      requestAnimationFrame(record);
      return;
    }
    // The input may not be parsed yet: the first screen comes before it.
    const input = document.getElementById('keys');
    window.firstFrame = {
      shown: screen.textContent,
      focused: document.activeElement ? document.activeElement.id : null,
      inputPlaced: input !== null && input.style.top !== '',
      programStarted: window.instantiated === true,
    };
  };
  requestAnimationFrame(record);
  const Instance = WebAssembly.Instance;
  WebAssembly.Instance = function (module, imports) {
    window.instantiated = true;
    return new Instance(module, imports);
  };
};

// Waits, frame by frame till the deadline, until the page has recorded its
// first frame ('recorded', recordFirstFrame) or placed its input
// ('placed'); resolves to whether it did.
const untilFrame = (tab, what) => tab.evaluate(([what, deadline]) => new Promise((resolve) => {
  const done = {
    recorded: () => window.firstFrame !== undefined,
    placed: () => document.getElementById('keys').style.top !== '',
  }[what];
  const giveUp = setTimeout(() => resolve(false), deadline);
  const check = () => (done() ? (clearTimeout(giveUp), resolve(true)) : requestAnimationFrame(check));
  check();
}), [what, deadline]);

test('the first frame draws the first screen before the program starts and before the input takes the focus ' +
     'or is placed',
     {skip: engine.cannot.initScript}, async () => {
  const tab = await browser.open({initScript: recordFirstFrame});
  await tab.waitForLog('equal', start);
  assert.ok(await untilFrame(tab, 'recorded'), `no frame drawing the console was recorded within ${deadline} ms`);
  assert.deepEqual(await tab.evaluate(() => window.firstFrame),
                   {shown: start, focused: '', inputPlaced: false, programStarted: false});
  // And after it, all three: the input takes the focus with the prompt,
  // and is placed in the frame after.
  await typeKeys(tab, '3\n');
  await tab.waitForLog('equal', start + '3\n' + texts.prompts[1]);
  assert.equal(await tab.evaluate(() => document.activeElement.id), 'keys');
  assert.ok(await untilFrame(tab, 'placed'), `the input was not placed within ${deadline} ms`);
  await tab.close();
});

// The console's script comes in a later part of the page than the first
// screen: keys pressed before it has come, and so before the console is
// set up, are kept and taken in order, edits included. (Chromium's parser
// may show a frame between the two parts of the page on any machine.)
test('keys pressed at the first screen while the rest of the page is on its way are all taken, in order',
     {skip: engine.cannot.atCommit}, async () => {
  const server = await servePage({holdFrom: '<div id="speech"'});
  try {
    const tab = await browser.open({url: server.url, atCommit: true});
    await tab.waitForLog('equal', start);
    await tab.type('7');
    await tab.press('Backspace');
    await typeKeys(tab, entriesOnOneLine);
    assert.equal(await tab.evaluate(() => typeof window.vexlarTerminal), 'undefined',
                 'the console was set up before the keys were pressed');
    server.release();
    await tab.waitForLog('equal', typedAheadScreen(entriesOnOneLine));
    assertNoProblems(tab);
    await tab.close();
  } finally {
    await server.close();
  }
});

// One character beyond ASCII anywhere in the page makes Chromium decode the
// whole of it the slow way, twice, before it parses anything: under a
// phone's CPU that delays the first screen by a third of a static page's
// whole start (`make bench`).
test('the page is ASCII alone', () => {
  const page = fs.readFileSync(process.env.VEXLAR_WEB_PAGE);
  const beyond = page.findIndex((byte) => byte > 0x7f);
  assert.equal(beyond, -1, `a byte beyond ASCII at ${beyond}: ` +
               JSON.stringify(page.subarray(Math.max(0, beyond - 40), beyond + 40).toString()));
});

// The page as built, with `firstScreen` in place of the first screen that
// the build captured: a page whose capture went wrong (its policy naming
// the changed script, as a build that captured it would write it).
function pageWithFirstScreen(firstScreen, folder) {
  const page = fs.readFileSync(process.env.VEXLAR_WEB_PAGE, 'utf8');
  const captured = /var firstScreen = "(?:[^"\\]|\\.)*";/g;
  assert.equal((page.match(captured) || []).length, 1, 'the page holds no captured first screen, or several');
  const file = path.join(folder, `${fs.readdirSync(folder).length}.html`);
  fs.writeFileSync(file, withPolicyHashes(page.replace(captured, () => `var firstScreen = ${JSON.stringify(firstScreen)};`)));
  return pathToFileURL(file).href;
}

describe('a page whose first screen differs from the program\'s shows the program\'s own text', () => {
  let folder;
  before(() => { folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vexlar-first-screen-')); });
  after(() => { fs.rmSync(folder, {recursive: true, force: true}); });
  const wrongScreens = [
    ['a character wrong', start.replace('0.01b', '0.01c')],
    ['cut short: the banner without the prompt', texts.heading],
    ['too long: a second prompt after the first', start + texts.prompts[1]],
    ['another text altogether', 'Loading the calculator\n'],
  ];
  for (const [name, wrong] of wrongScreens) {
    test(name, async () => {
      const {tab, held} = await openHeld(pageWithFirstScreen(wrong, folder));
      await typeKeys(tab, entriesOnOneLine);
      if (held) {
        await tab.waitForLog('equal', wrong + entriesOnOneLine);
        await tab.evaluate(() => window.startProgram());
      }
      await tab.waitForLog('equal', typedAheadScreen(entriesOnOneLine));
      assertNoProblems(tab);
      await tab.close();
    });
  }
});
