// The console's line discipline, as a terminal's in cooked mode: typed
// characters echo at the cursor, Backspace erases one, Ctrl+U the line,
// Enter hands the line with its line end over, a paste is taken as typed,
// Ctrl+D on an empty line ends the input; the input is labelled with the
// prompt it answers. In the engine that VEXLAR_BROWSER_ENGINE names
// (engines/index.js), with real key events.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { texts } = require('./page_driver');
const { assertNoProblems, engine, typeKeys } = require('./engines');

let browser;
before(async () => { browser = await engine.launch(); });
after(async () => { await browser.close(); });

// The worked example's screen once the first entry has been typed as
// `firstLine` shows it.
function exampleScreenAfterFirst() {
  return texts.exampleScreen().slice((texts.heading + texts.prompts[0] + '3\n').length);
}

const inputLabel = (tab) => tab.evaluate(() => document.getElementById('keys').getAttribute('aria-label'));

test('typed characters echo, Backspace erases one and Ctrl+U the line', async () => {
  const tab = await browser.open();
  const start = texts.heading + texts.prompts[0];
  await tab.waitForLog('equal', start);
  await tab.type('94');
  await tab.waitForLog('equal', start + '94');
  await tab.press('Backspace');
  await tab.waitForLog('equal', start + '9');
  await tab.press('Backspace');
  await tab.press('Backspace'); // nothing left to erase
  await tab.waitForLog('equal', start);
  await tab.type('77 5');
  await tab.press('Control+U');
  await tab.waitForLog('equal', start);
  // What was erased never reaches the program: 3 is the first entry.
  await tab.type('3');
  await tab.press('Enter');
  await tab.waitForLog('equal', start + '3\n' + texts.prompts[1]);
  await typeKeys(tab, texts.exampleEntries.slice(1).join('\n') + '\n');
  await tab.waitForLog('equal', texts.exampleScreen());
  assertNoProblems(tab);
  await tab.close();
});

test('the input is labelled with the prompt it answers', async () => {
  const tab = await browser.open();
  for (let i = 0; i < texts.prompts.length; ++i) {
    await tab.waitForLog('ending', texts.prompts[i]);
    assert.equal(await inputLabel(tab), texts.prompts[i].trim());
    await typeKeys(tab, texts.exampleEntries[i] + '\n');
  }
  await tab.waitForLog('ending', texts.closingPrompt);
  assert.equal(await inputLabel(tab), texts.closingPrompt);
  assertNoProblems(tab);
  await tab.close();
});

test('nine lines pasted at once are taken as typed', {skip: engine.cannot.clipboard}, async () => {
  const tab = await browser.open();
  await tab.waitForLog('ending', texts.prompts[0]);
  const lines = texts.exampleEntries.join('\n') + '\n';
  await tab.paste(lines);
  // The terminal echoes the paste at once; the program then answers every
  // prompt from it.
  await tab.waitForLog('equal', texts.heading + texts.prompts[0] + lines + texts.prompts.slice(1).join('') +
                                  texts.figures('15', '14.999'));
  assertNoProblems(tab);
  await tab.close();
});

test('Ctrl+D on an empty line ends the input; on a typed one it hands the line over', async () => {
  const tab = await browser.open();
  await tab.waitForLog('ending', texts.prompts[0]);
  // 3 handed over without a line end, then the end of the input: the first
  // entry counts, the rest keep their starting values: (3 + 0) * 1 * 1 * 1
  // required, 0 / 0 in the percent.
  await tab.type('3');
  await tab.press('Control+D');
  await tab.waitForLog('equal', texts.heading + texts.prompts[0] + '3');
  await tab.press('Control+D');
  await tab.waitForLog('equal', texts.heading + texts.prompts[0] + '3' + texts.prompts.slice(1).join('') +
                                  texts.figures('3', 'nan'));
  assertNoProblems(tab);
  await tab.close();
});

test('the console shows the text of the page and nothing else', async () => {
  const tab = await browser.open();
  await tab.waitForLog('ending', texts.prompts[0]);
  // The whole transcript is one element's text, as a screen reader reads it.
  assert.equal(await tab.evaluate(() => document.querySelectorAll('[role="log"]').length), 1);
  assert.equal(await tab.log(), texts.heading + texts.prompts[0]);
  assertNoProblems(tab);
  await tab.close();
});
