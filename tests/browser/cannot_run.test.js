// Where the calculator cannot run, the page says so: with JavaScript off,
// a text on the page; with no WebAssembly, with the browser refusing to
// compile it (a Content-Security-Policy without 'wasm-unsafe-eval'), or
// with the program aborting, one line in the console, and neither the
// input nor the page's keys take anything more. In the engine that
// VEXLAR_BROWSER_ENGINE names (engines/index.js).
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { deadline, servePage, texts } = require('./page_driver');
const { engine } = require('./engines');

let browser;
before(async () => { browser = await engine.launch(); });
after(async () => { await browser.close(); });

// What is left to type into: the input, if it takes text, and the page's
// keys that are shown.
const whatTakesKeys = (tab) => tab.evaluate(() => ({
  input: !document.getElementById('keys').disabled,
  keys: [...document.querySelectorAll('#touch-keys button')]
    .filter((button) => button.getClientRects().length > 0).map((button) => button.id),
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
  assert.deepEqual(await whatTakesKeys(tab), {input: false, keys: []});
  await tab.close();
});

test('with WebAssembly refused by the policy, one line says so, and nothing takes keys',
     {skip: engine.cannot.wasmPolicy}, async () => {
  const server = await servePage({headers: {'Content-Security-Policy': "script-src 'unsafe-inline'"}});
  const tab = await browser.open({url: server.url});
  // The first screen, drawn before the program could start, is gone.
  await assertOneLine(tab, 'This browser refused', /^This browser refused to start the calculator \(.*\)\.\n$/);
  assert.deepEqual(await whatTakesKeys(tab), {input: false, keys: []});
  await tab.close();
  await server.close();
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

test('with the program aborting, one line says so below what it showed, and New starts over',
     {skip: engine.cannot.initScript}, async () => {
  const tab = await browser.open({initScript: keepAbort});
  const start = texts.heading + texts.prompts[0];
  await tab.waitForLog('equal', start);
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
  assert.deepEqual(await whatTakesKeys(tab), {input: false, keys: ['new']});
  await tab.evaluate(() => document.getElementById('new').click());
  await tab.waitForLog('equal', start);
  await tab.type('3');
  await tab.press('Enter');
  await tab.waitForLog('equal', start + '3\n' + texts.prompts[1]);
  await tab.close();
});
