// The closing wait in the page: which keys end it, as on the console, and
// that keys typed before it do not; a click or a drag on the figures does
// not, and they can be selected and copied; after the key the page starts
// the next run below the last one's figures. In the engine that
// VEXLAR_BROWSER_ENGINE names (engines/index.js), with real key and mouse
// events.
//
// The keys are the rows of the closing wait's table
// (tests/support/closing_wait_keys.h) that name a page key, as
// typed_runs_export.cpp wrote them to VEXLAR_TYPED_RUNS, and the page's own
// AltGr keys; a row with a key the engine cannot press is skipped with the
// reason.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { after, before, test } = require('node:test');
const { betweenRuns, texts } = require('./page_driver');
const { assertNoProblems, engine, pasteAtOnce, reachTheWait, typeKeys } = require('./engines');

const keyTable = JSON.parse(fs.readFileSync(process.env.VEXLAR_TYPED_RUNS, 'utf8')).keys.filter((row) => row.page);

let browser;
before(async () => { browser = await engine.launch(); });
after(async () => { await browser.close(); });

// Why this engine cannot press the row's key, or undefined when it can.
function whyNotPressed(row) {
  if (row.needs && engine.cannot[row.needs])
    return `${engine.name} cannot press ${row.name} (${row.page}): ${engine.cannot[row.needs]}`;
  for (const part of row.page === '+' ? ['+'] : row.page.split('+')) {
    const why = engine.cannot[`key:${part}`];
    if (why)
      return `${engine.name} cannot press ${row.name} (${row.page}): ${why}`;
  }
  return undefined;
}

// AltGr, with which German and French keyboards type @, { and \, comes to
// the page as Ctrl+Alt with the character: it types the character, which
// ends the wait, and is no Ctrl chord.
const altGrKeys = ['@', '{', '\\'].map((character) => ({
  name: `AltGr+${character}`, page: `Control+Alt+${character}`, endsTheWait: true, needs: 'altGr',
}));
const rows = keyTable.concat(altGrKeys);

const pressed = rows.filter((row) => !whyNotPressed(row));
const endingKeys = pressed.filter((row) => row.endsTheWait);
const nonEndingKeys = pressed.filter((row) => !row.endsTheWait);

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

test('the table of keys is there, with keys that end the wait and keys that do not', () => {
  assert.ok(endingKeys.length > 0 && nonEndingKeys.length > 0,
            `VEXLAR_TYPED_RUNS holds ${keyTable ? keyTable.length : 'no'} keys`);
});

test(`each key that ends the wait ends it, and the next run starts: ${endingKeys.map((row) => row.name).join(', ')}`,
     async () => {
  const tab = await browser.open();
  for (const row of endingKeys) {
    await reachTheWait(tab);
    const shownAtTheWait = await tab.log();
    assert.ok(shownAtTheWait.endsWith(firstRun.slice(texts.heading.length)), JSON.stringify(shownAtTheWait));
    await tab.press(row.page);
    try {
      await tab.waitForLog('equal', shownAtTheWait + nextRunStart);
    } catch (error) {
      throw new Error(`${row.name} (${row.page}) did not end the wait: ${error.message}`);
    }
  }
  assertNoProblems(tab);
  await tab.close();
});

// Pressed alone in one wait, none may end it; then a key that counts still
// does.
test(`${nonEndingKeys.map((row) => row.name).join(', ')} do not end the wait`, async () => {
  const tab = await browser.open();
  await reachTheWait(tab);
  for (const row of nonEndingKeys) {
    await tab.press(row.page);
    assert.ok(await stillWaiting(tab), `${row.name} (${row.page}) ended the wait`);
  }
  await tab.press('q');
  await tab.waitForLog('equal', firstRun + nextRunStart);
  assertNoProblems(tab);
  await tab.close();
});

for (const row of rows.filter((row) => whyNotPressed(row)))
  test(`${row.name} ${row.endsTheWait ? 'ends' : 'does not end'} the wait`, {skip: whyNotPressed(row)}, () => {});

// Where `text` is shown in the console (its first occurrence in one of the
// console's text nodes): the middle of its height, and its left and right
// ends, in CSS pixels from the viewport's corner.
function whereShown(tab, text) {
  return tab.evaluate((text) => {
    const walker = document.createTreeWalker(document.getElementById('screen'), NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const at = node.data.indexOf(text);
      if (at < 0)
        continue;
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + text.length);
      const box = range.getBoundingClientRect();
      return {left: box.left, right: box.right, y: (box.top + box.bottom) / 2};
    }
    return null;
  }, text);
}

const selectedText = (tab) => tab.evaluate(() => String(window.getSelection()));

// The figures can be read, selected and copied during the wait: a click
// on them, or a drag that selects them, does not end it, and a selection is
// kept; a click elsewhere gives the keyboard back to the console.
test('during the wait, a click or a drag across the figures does not end it; a drag selects them', async () => {
  const tab = await browser.open();
  await reachTheWait(tab);
  const figure = await whereShown(tab, '14.999');
  assert.ok(figure, 'the percent is not shown');
  await tab.drag([{x: (figure.left + figure.right) / 2, y: figure.y}]);
  assert.ok(await stillWaiting(tab), 'a click on the percent ended the wait');
  await tab.drag([{x: figure.left - 1, y: figure.y}, {x: (figure.left + figure.right) / 2, y: figure.y},
                  {x: figure.right + 1, y: figure.y}]);
  assert.ok(await stillWaiting(tab), 'a drag across the percent ended the wait');
  assert.match(await selectedText(tab), /14\.999/, 'the drag did not keep the percent selected');
  // Away from the selection, which it clears.
  const prompt = await whereShown(tab, texts.closingPrompt);
  await tab.drag([{x: (prompt.left + prompt.right) / 2, y: prompt.y}]);
  assert.ok(await stillWaiting(tab), 'a click on the prompt ended the wait');
  await tab.press('q');
  await tab.waitForLog('equal', firstRun + nextRunStart);
  assertNoProblems(tab);
  await tab.close();
});

// Selects the whole log, the figures among it, while the keyboard stays
// with the console (so that the page sees the keys), and records in
// window.copiedTexts what each copy takes.
function selectTheLog(tab) {
  return tab.evaluate(() => {
    window.copiedTexts = window.copiedTexts || [];
    if (!window.recordingCopies) {
      window.recordingCopies = true;
      document.addEventListener('copy', () => window.copiedTexts.push(String(window.getSelection())));
    }
    const range = document.createRange();
    range.selectNodeContents(document.querySelector('[role="log"]'));
    window.getSelection().removeAllRanges();
    window.getSelection().addRange(range);
  });
}

// As in a console window: with a selection, Ctrl+C (Cmd+C on a Mac) is the
// copy and no key; without one, Ctrl+C is a key like any other.
test('during the wait, Ctrl+C or Cmd+C with a selection copies it and the wait goes on; ' +
     'Ctrl+C without one ends it', async () => {
  const tab = await browser.open();
  await reachTheWait(tab);
  await selectTheLog(tab);
  await tab.press('Control+C');
  const copied = await tab.evaluate(() => window.copiedTexts);
  assert.equal(copied.length, 1, `copied: ${JSON.stringify(copied)}`);
  assert.ok(copied[0].includes(texts.figures('15', '14.999')), `copied: ${JSON.stringify(copied[0])}`);
  assert.ok(await stillWaiting(tab), 'Ctrl+C with a selection ended the wait');
  await selectTheLog(tab);
  await tab.press('Meta+C');
  assert.ok(await stillWaiting(tab), 'Cmd+C with a selection ended the wait');
  await tab.evaluate(() => window.getSelection().removeAllRanges());
  await tab.press('Control+C');
  await tab.waitForLog('equal', firstRun + nextRunStart);
  assertNoProblems(tab);
  await tab.close();
});

test('what was typed before the wait and not read is dropped when it begins', async () => {
  const tab = await browser.open();
  await tab.waitForLog('ending', texts.prompts[0]);
  // Nine lines and a tenth, and the start of an eleventh, all at once: the
  // program reads the nine; the rest waits unread when the wait begins.
  await pasteAtOnce(tab, texts.exampleEntries.join('\n') + '\nq\nz');
  const shownAtTheWait = texts.heading + texts.prompts[0] + texts.exampleEntries.join('\n') + '\nq\n' +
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
