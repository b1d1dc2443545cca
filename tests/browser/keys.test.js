// The closing wait in the page: which keys end it, as on the console, and
// that keys typed before it do not; after the key the page starts the next
// run below the last one's figures. In the engine that
// VEXLAR_BROWSER_ENGINE names (engines/index.js), with real key events.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { betweenRuns, texts } = require('./page_driver');
const { assertNoProblems, engine, pasteAtOnce, reachTheWait, typeKeys } = require('./engines');

let browser;
before(async () => { browser = await engine.launch(); });
after(async () => { await browser.close(); });

// The keys that end the wait on the console, as playwright names them.
const endingKeys = ['a', 'Z', '7', 'Enter', 'Escape', 'Backspace', 'Tab', 'Space', 'ArrowLeft', 'ArrowDown',
                    'Home', 'Delete', 'F1', 'F5', 'F12', 'Control+C', 'Control+Z', 'Shift+A', 'Alt+X'];
// Keys that yield nothing alone: they leave the wait going.
const nonEndingKeys = ['Shift', 'Control', 'Alt', 'Meta', 'CapsLock'];

// The text of a first run that ended in the wait, and the next run's start.
const firstRun = texts.heading + texts.prompts[0] + texts.exampleEntries.join(' ') + '\n' +
                 texts.prompts.slice(1).join('') + texts.figures('15', '14.999');
const nextRunStart = betweenRuns + texts.heading + texts.prompts[0];

// True when the run's wait is still going: the key that was pressed has been
// handled (the page reacts to a key within the same task), and no next run
// has begun.
async function stillWaiting(tab) {
  return (await tab.log()).endsWith(texts.closingPrompt);
}

test('each key that ends the wait on the console ends it, and the next run starts', async () => {
  const tab = await browser.open();
  for (const key of endingKeys) {
    await reachTheWait(tab);
    const shownAtTheWait = await tab.log();
    assert.ok(shownAtTheWait.endsWith(firstRun.slice(texts.heading.length)), JSON.stringify(shownAtTheWait));
    await tab.press(key);
    await tab.waitForLog('equal', shownAtTheWait + nextRunStart);
  }
  assertNoProblems(tab);
  await tab.close();
});

// Presses `keys` alone in one wait: none may end it; then a key that counts
// still does.
async function pressAloneInTheWait(keys) {
  const tab = await browser.open();
  await reachTheWait(tab);
  for (const key of keys) {
    await tab.press(key);
    assert.ok(await stillWaiting(tab), `${key} ended the wait`);
  }
  await tab.press('q');
  await tab.waitForLog('equal', firstRun + nextRunStart);
  assertNoProblems(tab);
  await tab.close();
}

const pressable = nonEndingKeys.filter((key) => !engine.cannot[`key:${key}`]);
test(`${pressable.join(', ')} alone do not end the wait`, () => pressAloneInTheWait(pressable));

for (const key of nonEndingKeys.filter((key) => engine.cannot[`key:${key}`]))
  test(`${key} alone does not end the wait`, {skip: engine.cannot[`key:${key}`]}, () => {});

test('what was typed before the wait and not read is dropped when it begins', async () => {
  const tab = await browser.open();
  await tab.waitForLog('ending', texts.prompts[0]);
  // Nine lines and a tenth, and the start of an eleventh, all at once: the
  // program reads the nine; the rest waits unread when the wait begins.
  await pasteAtOnce(tab, '3\n1\n2\n2\n.5\n300\n100\n2\n1\nq\nz');
  const shownAtTheWait = texts.heading + texts.prompts[0] + '3\n1\n2\n2\n.5\n300\n100\n2\n1\nq\n' +
                         texts.prompts.slice(1).join('') + texts.figures('15', '14.999');
  await tab.waitForLog('equal', shownAtTheWait);
  assert.ok(await stillWaiting(tab), 'the typed-ahead line ended the wait');
  await tab.press('Enter');
  await tab.waitForLog('equal', shownAtTheWait + nextRunStart);
  assertNoProblems(tab);
  await tab.close();
});

test('keys typed during the next run\'s start are its type-ahead', async () => {
  const tab = await browser.open();
  await reachTheWait(tab);
  // The key that ends the wait, then the next city's entries at once.
  await typeKeys(tab, 'x' + texts.exampleEntries.join(' ') + '\n');
  await tab.waitForLog('ending', betweenRuns + texts.heading + texts.prompts[0] + texts.exampleEntries.join(' ') +
                                   '\n' + texts.prompts.slice(1).join('') + texts.figures('15', '14.999'));
  assertNoProblems(tab);
  await tab.close();
});
