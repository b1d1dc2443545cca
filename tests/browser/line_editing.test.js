// The console's line discipline, as a terminal's in cooked mode: typed
// characters echo at the cursor, Backspace erases one, Ctrl+U the line,
// Enter hands the line with its line end over, a paste is taken as typed,
// Ctrl+D on an empty line ends the input; the input is labelled with the
// prompt it answers.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const {
  launchBrowser, logText, openPage, texts, typeKeys, waitForLogEnding, waitForLogEqual,
} = require('./page_driver');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

// The worked example's screen once the first entry has been typed as
// `firstLine` shows it.
function exampleScreenAfterFirst() {
  return texts.exampleScreen().slice((texts.heading + texts.prompts[0] + '3\n').length);
}

const inputLabel = (page) => page.locator('#keys').getAttribute('aria-label');

test('typed characters echo, Backspace erases one and Ctrl+U the line', async () => {
  const {page, context, problems} = await openPage(browser);
  const start = texts.heading + texts.prompts[0];
  await waitForLogEqual(page, start);
  await page.keyboard.type('94');
  await waitForLogEqual(page, start + '94');
  await page.keyboard.press('Backspace');
  await waitForLogEqual(page, start + '9');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace'); // nothing left to erase
  await waitForLogEqual(page, start);
  await page.keyboard.type('77 5');
  await page.keyboard.press('Control+U');
  await waitForLogEqual(page, start);
  // What was erased never reaches the program: 3 is the first entry.
  await page.keyboard.type('3');
  await page.keyboard.press('Enter');
  await waitForLogEqual(page, start + '3\n' + texts.prompts[1]);
  await typeKeys(page, texts.exampleEntries.slice(1).join('\n') + '\n');
  await waitForLogEqual(page, texts.exampleScreen());
  assert.deepEqual(problems, []);
  await context.close();
});

test('the input is labelled with the prompt it answers', async () => {
  const {page, context, problems} = await openPage(browser);
  for (let i = 0; i < texts.prompts.length; ++i) {
    await waitForLogEnding(page, texts.prompts[i]);
    assert.equal(await inputLabel(page), texts.prompts[i].trim());
    await typeKeys(page, texts.exampleEntries[i] + '\n');
  }
  await waitForLogEnding(page, texts.closingPrompt);
  assert.equal(await inputLabel(page), texts.closingPrompt);
  assert.deepEqual(problems, []);
  await context.close();
});

test('nine lines pasted at once are taken as typed', async () => {
  const {page, context, problems} = await openPage(browser, {
    contextOptions: {permissions: ['clipboard-read', 'clipboard-write']},
  });
  await waitForLogEnding(page, texts.prompts[0]);
  const lines = texts.exampleEntries.join('\n') + '\n';
  await page.evaluate((text) => navigator.clipboard.writeText(text), lines);
  await page.keyboard.press('ControlOrMeta+V');
  // The terminal echoes the paste at once; the program then answers every
  // prompt from it.
  await waitForLogEqual(page, texts.heading + texts.prompts[0] + lines + texts.prompts.slice(1).join('') +
                                  texts.figures('15', '14.999'));
  assert.deepEqual(problems, []);
  await context.close();
});

test('Ctrl+D on an empty line ends the input; on a typed one it hands the line over', async () => {
  const {page, context, problems} = await openPage(browser);
  await waitForLogEnding(page, texts.prompts[0]);
  // 3 handed over without a line end, then the end of the input: the first
  // entry counts, the rest keep their starting values: (3 + 0) * 1 * 1 * 1
  // required, 0 / 0 in the percent.
  await page.keyboard.type('3');
  await page.keyboard.press('Control+D');
  await waitForLogEqual(page, texts.heading + texts.prompts[0] + '3');
  await page.keyboard.press('Control+D');
  await waitForLogEqual(page, texts.heading + texts.prompts[0] + '3' + texts.prompts.slice(1).join('') +
                                  texts.figures('3', 'nan'));
  assert.deepEqual(problems, []);
  await context.close();
});

test('the console shows the text of the page and nothing else', async () => {
  const {page, context, problems} = await openPage(browser);
  await waitForLogEnding(page, texts.prompts[0]);
  // The whole transcript is one element's text, as a screen reader reads it.
  assert.equal(await page.locator('[role="log"]').count(), 1);
  assert.equal(await logText(page), texts.heading + texts.prompts[0]);
  assert.deepEqual(problems, []);
  await context.close();
});
