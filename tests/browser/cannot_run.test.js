// Where the calculator cannot run, the page says so: with JavaScript off,
// a text on the page; with no WebAssembly, with the page's host refusing to
// let it compile (a Content-Security-Policy header of its own without
// 'wasm-unsafe-eval'), or with the program aborting, one line in the
// console, and neither the input nor the page's keys take anything more;
// New after an abort gives back a console that looks and works as at the
// start. In the engine that VEXLAR_BROWSER_ENGINE names (engines/index.js).
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { deadline, servePage, texts } = require('./page_driver');
const { engine } = require('./engines');

let browser;
before(async () => { browser = await engine.launch(); });
after(async () => { await browser.close(); });

// What is left to type into: the input, if it takes text, the page's keys
// that are shown, and whether the cursor is drawn.
const whatTakesKeys = (tab) => tab.evaluate(() => ({
  input: !document.getElementById('keys').disabled,
  keys: [...document.querySelectorAll('#touch-keys button')]
    .filter((button) => button.getClientRects().length > 0).map((button) => button.id),
  cursor: document.getElementById('cursor').getClientRects().length > 0,
}));

// Waits until the console shows the line that begins with `beginning`,
// then that it is the console's one line, matching `line`, and that a key
// typed and Enter change nothing on it.
async function assertOneLine(tab, beginning, line) {
  await tab.waitForLog('holding', beginning);
  const shown = await tab.log();
  assert.match(shown, line);
  assert.equal(shown.split('\n').length, 2, `more than one line: ${JSON.stringify(shown)}`);
  await tab.type('3');
  await tab.press('Enter');
  assert.equal(await tab.log(), shown);
}

test('with JavaScript off, the page says it needs it and where the downloads are',
     {skip: engine.cannot.javaScriptOff}, async () => {
  const tab = await browser.open({javaScriptOff: true});
  const text = await tab.evaluate(() => document.body.innerText);
  assert.match(text, /needs JavaScript/);
  assert.match(text, /Releases page/);
  await tab.close();
});

test('with no WebAssembly, one line says so, and nothing takes keys', {skip: engine.cannot.initScript}, async () => {
  const tab = await browser.open({initScript: () => { delete window.WebAssembly; }});
  await assertOneLine(tab, 'This browser cannot run',
                      /^This browser cannot run the calculator: it has no WebAssembly, or has it turned off\.\n$/);
  assert.deepEqual(await whatTakesKeys(tab), {input: false, keys: [], cursor: false});
  await tab.close();
});

test('with WebAssembly refused by the host\'s own policy, one line says the host refused it, and nothing takes keys',
     {skip: engine.cannot.wasmPolicy}, async () => {
  // Stricter than the page's: its inline scripts run, its WebAssembly not.
  const server = await servePage({headers: {'Content-Security-Policy': "script-src 'unsafe-inline'"}});
  try {
    const tab = await browser.open({url: server.url});
    // The first screen, drawn before the program could start, is gone.
    await assertOneLine(tab, "This page's host refused", new RegExp("^This page's host refused to start the calculator: the policy it sends " +
                                        "with the page allows no WebAssembly \\('wasm-unsafe-eval'\\)\\.\n$"));
    assert.deepEqual(await whatTakesKeys(tab), {input: false, keys: [], cursor: false});
    await tab.close();
  } finally {
    await server.close();
  }
});

// Keeps, as window.abortProgram, the runtime's abort that the program calls
// when it aborts (the import that Emscripten names _abort).
const keepAbort = () => {
  const Instance = WebAssembly.Instance;
  WebAssembly.Instance = function (module, imports) {
    for (const group of Object.values(imports)) {
      for (const imported of Object.values(group)) {
        if (typeof imported === 'function' && imported.name === '_abort')
          window.abortProgram = imported;
      }
    }
    return new Instance(module, imports);
  };
};

// With a mouse the page shows New alone; on a touch screen − and Enter too.
const screens = [
  {name: 'with a mouse', touchScreen: false, keysAtWork: ['new']},
  {name: 'on a touch screen', touchScreen: true, keysAtWork: ['enter', 'minus', 'new']},
];

for (const {name, touchScreen, keysAtWork} of screens) {
  test(`${name}, with the program aborting, one line says so below what it showed, and New starts over ` +
       'with the cursor and the keys back', {skip: (touchScreen && engine.cannot.touchScreen) || engine.cannot.initScript},
       async () => {
    const tab = await browser.open({initScript: keepAbort, touchScreen});
    const start = texts.heading + texts.prompts[0];
    await tab.waitForLog('equal', start);
    assert.deepEqual(await whatTakesKeys(tab), {input: true, keys: keysAtWork, cursor: true}, 'at the start');
    // The first screen is drawn before the program starts: the abort comes
    // once it runs.
    await tab.evaluate((deadline) => new Promise((resolve, reject) => {
      const giveUp = setTimeout(() => reject(new Error(`the program did not start within ${deadline} ms`)), deadline);
      const check = () => {
        if (!window.abortProgram)
          return requestAnimationFrame(check);
        clearTimeout(giveUp);
        setTimeout(window.abortProgram);
        resolve();
      };
      check();
    }), deadline);
    const stoppedLine = 'The calculator stopped on an error. New starts it again.\n';
    await tab.waitForLog('equal', start + '\n' + stoppedLine);
    await tab.type('3');
    await tab.press('Enter');
    assert.equal(await tab.log(), start + '\n' + stoppedLine);
    assert.deepEqual(await whatTakesKeys(tab), {input: false, keys: ['new'], cursor: false}, 'stopped');
    await tab.evaluate(() => document.getElementById('new').click());
    await tab.waitForLog('equal', start);
    assert.deepEqual(await whatTakesKeys(tab), {input: true, keys: keysAtWork, cursor: true}, 'after New');
    await tab.type('3');
    await tab.press('Enter');
    await tab.waitForLog('equal', start + '3\n' + texts.prompts[1]);
    await tab.close();
  });
}
