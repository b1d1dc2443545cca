// The page needs nothing but itself: opened from a file and served by a
// static server on 127.0.0.1, it asks for nothing but the page and data: or
// blob: URLs (any other request is refused and fails the test), and it
// writes no console error or warning, through a whole run and the start of
// the next; what is put into it on its way does not run. The console's errors and warnings are seen where the engine
// shows them, and a skip says where it does not. In the engine that
// VEXLAR_BROWSER_ENGINE names (engines/index.js), with real key events.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { betweenRuns, deadline, pageUrl, servePage, texts } = require('./page_driver');
const { assertNoProblems, engine, typeKeys } = require('./engines');

let browser;
let server;
before(async () => {
  browser = await engine.launch();
  server = await servePage();
});
after(async () => {
  await browser.close();
  await server.close();
});

async function runOnce(url) {
  const tab = await browser.open({url});
  await tab.waitForLog('equal', texts.heading + texts.prompts[0]);
  await typeKeys(tab, texts.exampleEntries.join('\n') + '\n');
  await tab.waitForLog('equal', texts.exampleScreen());
  await tab.press('Enter');
  await tab.waitForLog('equal', texts.exampleScreen() + betweenRuns + texts.heading + texts.prompts[0]);
  assertNoProblems(tab);
  const elsewhere = tab.requests.filter((wanted) => wanted !== url && !/^(data|blob):/.test(wanted));
  assert.deepEqual(elsewhere, []);
  // The page's own request shows that requests are seen at all.
  if (!url.startsWith('file:') || !engine.cannot.fileRequests)
    assert.ok(tab.requests.includes(url), 'the page itself was not seen requested');
  await tab.close();
}

test('from a file', () => runOnce(pageUrl));

// Where file: requests go unseen, a request of the page for another file
// would too: the test above then checks the network requests alone.
test('from a file, file: requests are seen', {skip: engine.cannot.fileRequests}, async () => {
  const tab = await browser.open({url: pageUrl});
  await tab.waitForLog('ending', texts.prompts[0]);
  assert.ok(tab.requests.includes(pageUrl), 'the page itself was not seen requested');
  await tab.close();
});

test('from a static server on 127.0.0.1', () => runOnce(server.url));

// The page's policy allows its own inline script and style alone, by their
// hashes: what is put into the page on its way (an injection, a proxy's
// addition) takes no effect, and the calculator still runs.
test('a script and a style put into the page on its way take no effect, and the calculator runs', async () => {
  const added = '<script>window.addedScriptRan = true;</script>\n<style>#terminal { visibility: hidden; }</style>\n';
  const tampered = await servePage({rewrite: (page) => page.replace('<title>', added + '<title>')});
  try {
    const tab = await browser.open({url: tampered.url});
    await tab.waitForLog('equal', texts.heading + texts.prompts[0]);
    assert.deepEqual(await tab.evaluate(() => ({
      scriptRan: window.addedScriptRan === true,
      visibility: getComputedStyle(document.getElementById('terminal')).visibility,
    })), {scriptRan: false, visibility: 'visible'});
    await tab.close();
  } finally {
    await tampered.close();
  }
});

// The runs above see a console error or warning of the page only where the
// engine shows the tests its console.
test('a console error of the page is seen', {skip: engine.cannot.consoleMessages}, async () => {
  const tab = await browser.open();
  await tab.waitForLog('ending', texts.prompts[0]);
  await tab.evaluate(() => console.error('seen?'));
  // The message reaches the test as an event of its own, after the call.
  const end = Date.now() + deadline;
  while (!tab.problems.some((problem) => problem.includes('seen?')) && Date.now() < end)
    await new Promise((resolve) => setTimeout(resolve, 10));
  assert.ok(tab.problems.some((problem) => problem.includes('seen?')),
            `not seen within ${deadline} ms: ${JSON.stringify(tab.problems)}`);
  await tab.close();
});
