// The closing wait in the page: which keys end it, as on the console, and
// that keys typed before it do not; after the key the page starts the next
// run below the last one's figures.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const {
  betweenRuns, launchBrowser, logText, openPage, reachTheWait, texts, typeKeys, waitForLogEnding,
  waitForLogEqual,
} = require('./page_driver');

let browser;
before(async () => { browser = await launchBrowser(); });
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
async function stillWaiting(page) {
  return (await logText(page)).endsWith(texts.closingPrompt);
}

test('each key that ends the wait on the console ends it, and the next run starts', async () => {
  const {page, context, problems} = await openPage(browser);
  for (const key of endingKeys) {
    await reachTheWait(page);
    const shownAtTheWait = await logText(page);
    assert.ok(shownAtTheWait.endsWith(firstRun.slice(texts.heading.length)), JSON.stringify(shownAtTheWait));
    await page.keyboard.press(key);
    await waitForLogEqual(page, shownAtTheWait + nextRunStart);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('Shift, Ctrl, Alt, Meta or Caps Lock alone do not end the wait', async () => {
  const {page, context, problems} = await openPage(browser);
  await reachTheWait(page);
  for (const key of nonEndingKeys) {
    await page.keyboard.press(key);
    assert.ok(await stillWaiting(page), `${key} ended the wait`);
  }
  // The wait still takes a key that counts.
  await page.keyboard.press('q');
  await waitForLogEqual(page, firstRun + nextRunStart);
  assert.deepEqual(problems, []);
  await context.close();
});

test('what was typed before the wait and not read is dropped when it begins', async () => {
  const {page, context, problems} = await openPage(browser);
  await waitForLogEnding(page, texts.prompts[0]);
  // Nine lines and a tenth, and the start of an eleventh, all at once: the
  // program reads the nine; the rest waits unread when the wait begins.
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '3\n1\n2\n2\n.5\n300\n100\n2\n1\nq\nz');
    document.activeElement.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,
                                                                      cancelable: true}));
  });
  const shownAtTheWait = texts.heading + texts.prompts[0] + '3\n1\n2\n2\n.5\n300\n100\n2\n1\nq\n' +
                         texts.prompts.slice(1).join('') + texts.figures('15', '14.999');
  await waitForLogEqual(page, shownAtTheWait);
  assert.ok(await stillWaiting(page), 'the typed-ahead line ended the wait');
  await page.keyboard.press('Enter');
  await waitForLogEqual(page, shownAtTheWait + nextRunStart);
  assert.deepEqual(problems, []);
  await context.close();
});

test('keys typed during the next run\'s start are its type-ahead', async () => {
  const {page, context, problems} = await openPage(browser);
  await reachTheWait(page);
  // The key that ends the wait, then the next city's entries at once.
  await typeKeys(page, 'x' + texts.exampleEntries.join(' ') + '\n');
  await waitForLogEnding(page, betweenRuns + texts.heading + texts.prompts[0] + texts.exampleEntries.join(' ') +
                                   '\n' + texts.prompts.slice(1).join('') + texts.figures('15', '14.999'));
  assert.deepEqual(problems, []);
  await context.close();
});
