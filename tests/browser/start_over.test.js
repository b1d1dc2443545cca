// The page's New key starts over without a reload (an app on the home
// screen has none): the console is cleared and the next city begins, from
// a prompt or from the closing wait, with nothing typed before it reaching
// the new run. It is one of the page's keys on every screen, reached by the
// keyboard's Tab and pressed by Enter as a screen reader does. In the
// engine that VEXLAR_BROWSER_ENGINE names (engines/index.js).
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { texts } = require('./page_driver');
const { assertNoProblems, engine, typeKeys } = require('./engines');

let browser;
before(async () => { browser = await engine.launch(); });
after(async () => { await browser.close(); });

const start = texts.heading + texts.prompts[0];
const focusedId = (tab) => tab.evaluate(() => document.activeElement.id);

test('New, reached by Tab and pressed by Enter mid-city: the console cleared, typing goes on at a new city', async () => {
  const tab = await browser.open();
  await tab.waitForLog('equal', start);
  await typeKeys(tab, '3\n1\n');
  await tab.waitForLog('ending', texts.prompts[2]);
  await tab.type('77'); // typed and not handed over: gone with the run
  await tab.press('Tab');
  assert.equal(await focusedId(tab), 'new');
  await tab.press('Enter');
  await tab.waitForLog('equal', start);
  assert.equal(await focusedId(tab), 'keys', 'the input has the focus back at the new prompt');
  await typeKeys(tab, texts.exampleEntries.join('\n') + '\n');
  await tab.waitForLog('equal', texts.exampleScreen());
  assertNoProblems(tab);
  await tab.close();
});

test('New clicked during the closing wait starts one new city, not two', async () => {
  const tab = await browser.open();
  await tab.waitForLog('equal', start);
  await typeKeys(tab, texts.exampleEntries.join('\n') + '\n');
  await tab.waitForLog('equal', texts.exampleScreen());
  const at = await tab.evaluate(() => {
    const rect = document.getElementById('new').getBoundingClientRect();
    return {x: rect.left + rect.width / 2, y: rect.top + rect.height / 2};
  });
  await tab.drag([at]); // a click
  await tab.waitForLog('equal', start);
  // The wait is over, not pending under the new run: Enter now is an
  // empty line, and 3 the first entry.
  await typeKeys(tab, '\n3\n');
  await tab.waitForLog('equal', start + '\n3\n' + texts.prompts[1]);
  assertNoProblems(tab);
  await tab.close();
});
