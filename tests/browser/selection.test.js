// Selecting text in the console leaves the keyboard with it: after the
// mouse selects a figure (which takes the focus from the input, as any
// press on the page does), Ctrl+C copies it (at the closing wait, as no
// key), and the keys typed next go on into the console with no click
// first. In the engine that
// VEXLAR_BROWSER_ENGINE names (engines/index.js), with real mouse and key
// events.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { betweenRuns, texts } = require('./page_driver');
const { assertNoProblems, engine, typeKeys } = require('./engines');

let browser;
before(async () => { browser = await engine.launch(); });
after(async () => { await browser.close(); });

// Where `word` begins and ends, where it follows `before` in the console's
// log, in the viewport's CSS pixels: just inside its first and last
// characters, past their middles.
function endsOf(tab, before, word) {
  return tab.evaluate(([before, word]) => {
    const walker = document.createTreeWalker(document.getElementById('console'), NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      const at = text.data.indexOf(before + word);
      if (at < 0)
        continue;
      const range = document.createRange();
      range.setStart(text, at + before.length);
      range.setEnd(text, at + before.length + word.length);
      const rect = range.getBoundingClientRect();
      const y = rect.top + rect.height / 2;
      return {from: {x: rect.left + 1, y}, to: {x: rect.right - 1, y}};
    }
    return null;
  }, [before, word]);
}

// Selects `word` by dragging the mouse over it.
async function selectWord(tab, before, word) {
  const at = await endsOf(tab, before, word);
  assert.ok(at, `the console shows no ${JSON.stringify(before + word)}`);
  await tab.drag([at.from, at.to]);
  assert.equal(await tab.evaluate(() => String(window.getSelection())), word, 'the mouse selected');
}

test('a figure selected and copied at the wait: the copy holds it, the wait goes on, and the keys typed next ' +
     'end it and go on into the next city', async () => {
  const tab = await browser.open();
  await tab.waitForLog('ending', texts.prompts[0]);
  await typeKeys(tab, texts.exampleEntries.join('\n') + '\n');
  await tab.waitForLog('equal', texts.exampleScreen());
  await selectWord(tab, texts.garrisonLabel, '15');
  await tab.press('Control+C');
  if (!engine.cannot.clipboard)
    assert.equal(await tab.copiedText(), '15');
  // The page takes a key in the task of its event, which is done by now.
  assert.equal(await tab.log(), texts.exampleScreen(), 'the copy ended the wait');
  await tab.press('x');
  const nextCity = texts.exampleScreen() + betweenRuns + texts.heading + texts.prompts[0];
  await tab.waitForLog('equal', nextCity);
  await tab.type('12');
  await tab.press('Enter');
  await tab.waitForLog('equal', nextCity + '12\n' + texts.prompts[1]);
  assertNoProblems(tab);
  await tab.close();
});

test('text selected while a line is typed: Space, digits and Enter go on into that line', async () => {
  const tab = await browser.open();
  const start = texts.heading + texts.prompts[0];
  await tab.waitForLog('equal', start);
  await tab.type('3');
  await selectWord(tab, 'Vexlar ', 'Calculator');
  await tab.type(' 1');
  await tab.waitForLog('equal', start + '3 1');
  await tab.press('Enter');
  await tab.waitForLog('equal', start + '3 1\n' + texts.prompts[1] + texts.prompts[2]);
  assertNoProblems(tab);
  await tab.close();
});
