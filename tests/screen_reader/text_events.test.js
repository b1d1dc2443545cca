// The console as the accessibility API reports it to a screen reader: in
// the browser of VEXLAR_BROWSER_ENGINE (chromium or firefox), windowed on
// the desktop session's display with its accessibility on, one entry typed
// on the keyboard must change the console's text by insertions of that
// entry and the next prompt alone: no deletion, nothing shown before
// inserted again (a screen reader reads what is inserted). Run by
// desktop_session.py; the changes come from atspi_text_events.py.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { servePage, texts } = require('../browser/page_driver');
const { engine } = require('../browser/engines');
const { desktopDeadline, focusBrowserWindow, startHelper, typeOnKeyboard, closeAll } = require('./desktop');

// The text changes seen so far, and waits on them.
function startRecorder() {
  const changes = [];
  const waiters = new Set();
  const recorder = startHelper(process.env.VEXLAR_SYSTEM_PYTHON || '/usr/bin/python3',
                               [require.resolve('./atspi_text_events.py')], {input: true, onLine: (line) => {
                                 changes.push(JSON.parse(line));
                                 waiters.forEach((check) => check());
                               }});
  // Resolves to the index of the first change from `from` on that `wanted`
  // takes; fails after the deadline, saying `what` and showing the changes.
  const waitFor = (from, what, wanted) => new Promise((resolve, reject) => {
    const check = () => {
      const index = changes.findIndex((change, at) => at >= from && wanted(change));
      if (index >= 0) {
        waiters.delete(check);
        clearTimeout(timer);
        resolve(index);
      }
    };
    const timer = setTimeout(() => {
      waiters.delete(check);
      reject(new Error(`no text change showed ${what} within ${desktopDeadline} ms; the changes from then on: ` +
                       `${JSON.stringify(changes.slice(from), null, 1)}\n${recorder.output()}`));
    }, desktopDeadline);
    waiters.add(check);
    check();
  });
  return {changes, waitFor, stop: () => { recorder.process.stdin.end(); return recorder.stop(); }};
}

// Runs of blanks and line ends as one space: engines differ in how a line
// end reaches the accessible text, and a screen reader reads either alike.
const spoken = (text) => text.replace(/\s+/g, ' ').trim();

test(`one entry typed changes the console's accessible text by insertions of the new text only (${engine.name})`,
     async (t) => {
  const recorder = startRecorder();
  await recorder.waitFor(0, 'that the recorder listens', (change) => change.ready);
  const server = await servePage();
  const browser = await engine.launch({desktop: true});
  t.after(() => closeAll(browser, server.close, recorder.stop));
  const tab = await browser.open({url: server.url});
  await tab.waitForLog('ending', texts.prompts[0]);
  await focusBrowserWindow();

  // The entry's first key, typed into the input, marks where the entry's
  // changes begin; a key typed at the next prompt marks where they end, as
  // the browser reports its changes in order.
  const [entry, nextKey] = ['3', '7'];
  const typedIntoInput = (key) => (change) => !change.inLog && change.change === 'insert' && change.text === key;
  await typeOnKeyboard(entry);
  const first = await recorder.waitFor(0, `the key ${entry} in the input`, typedIntoInput(entry));
  await typeOnKeyboard('\n');
  const newText = entry + '\n' + texts.prompts[1];
  await recorder.waitFor(first, `a console ending ${JSON.stringify(texts.prompts[1])}`, (change) =>
    change.inLog && spoken(change.logText).endsWith(spoken(texts.prompts[1])));
  await typeOnKeyboard(nextKey);
  const last = await recorder.waitFor(first, `the key ${nextKey} in the input`, typedIntoInput(nextKey));

  // An element added to the console is reported twice: as an embedded
  // object inserted into the console's text (here with its text in its
  // place), and as text inserted into the new element. The console's own
  // insertions must give the new text, and every insertion in it must be
  // part of it.
  const consoleChanges = recorder.changes.slice(first, last).filter((change) => change.inLog);
  const shown = JSON.stringify(consoleChanges, null, 1);
  assert.deepEqual(consoleChanges.filter((change) => change.change === 'delete'), [],
                   `the console's text had text deleted; its changes: ${shown}`);
  assert.equal(spoken(consoleChanges.filter((change) => change.isLog).map((change) => change.text).join('')),
               spoken(newText), `the insertions into the console are not the new text alone; its changes: ${shown}`);
  assert.deepEqual(consoleChanges.filter((change) => !spoken(newText).includes(spoken(change.text))), [],
                   `text inserted in the console's elements that is not new; its changes: ${shown}`);
});
