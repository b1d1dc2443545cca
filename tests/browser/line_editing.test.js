// The console's line discipline, as a terminal's in cooked mode: typed
// characters echo at the cursor, Backspace erases one, Ctrl+U the line,
// Enter (or a submission of the form) hands the line with its line end
// over, a paste is taken as typed whatever its line ends and however long
// its first line, the line is edited at its end only, Ctrl+D on an empty
// line ends the input; the input is labelled with the prompt it answers. In
// the engine that VEXLAR_BROWSER_ENGINE names (engines/index.js), with real
// key events.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { betweenRuns, texts } = require('./page_driver');
const { assertNoProblems, engine, pasteAtOnce, typeKeys } = require('./engines');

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

// A paste through the clipboard where the engine lets the test fill it,
// else one paste event made in the page.
const pasteText = (tab, text) => (engine.cannot.clipboard ? pasteAtOnce(tab, text) : tab.paste(text));

// Windows' text ends its lines with CR LF, old Mac text with CR alone.
for (const [name, lineEnd] of [['LF', '\n'], ['CR LF', '\r\n'], ['CR', '\r']]) {
  test(`nine lines pasted at once, each ended by ${name}, are taken as typed`, async () => {
    const tab = await browser.open();
    await tab.waitForLog('ending', texts.prompts[0]);
    await pasteText(tab, texts.exampleEntries.join(lineEnd) + lineEnd);
    // The terminal echoes the paste at once, a line at a time; the program
    // then answers every prompt from it.
    await tab.waitForLog('equal', texts.heading + texts.prompts[0] + texts.exampleEntries.join('\n') + '\n' +
                                    texts.prompts.slice(1).join('') + texts.figures('15', '14.999'));
    assertNoProblems(tab);
    await tab.close();
  });
}

// The program reads 64 KiB at a time: a first line that fills the first
// read exactly, or runs one byte past it, is still read whole, and so is
// what follows.
for (const length of [65536, 65537]) {
  test(`a first line of ${length} bytes, and the lines after it, are read whole`, async () => {
    const tab = await browser.open();
    await tab.waitForLog('ending', texts.prompts[0]);
    const first = texts.exampleEntries[0].padEnd(length - 1, ' ');
    const rest = texts.exampleEntries.slice(1).join('\n') + '\n';
    await pasteAtOnce(tab, first + '\n' + rest);
    await tab.waitForLog('equal', texts.heading + texts.prompts[0] + first + '\n' + rest +
                                    texts.prompts.slice(1).join('') + texts.figures('15', '14.999'));
    assertNoProblems(tab);
    await tab.close();
  });
}

// The line is edited at its end only, as a terminal's: keys that would move
// the field's caret leave it there, so what is typed next follows what was
// typed.
for (const key of ['Home', 'ArrowLeft'])
  test(`${key} leaves what is typed next at the line's end`, async () => {
    const tab = await browser.open();
    const start = texts.heading + texts.prompts[0];
    await tab.waitForLog('equal', start);
    await tab.type('12');
    await tab.press(key);
    await tab.type('3');
    await tab.waitForLog('equal', start + '123');
    await tab.press('Enter');
    await tab.waitForLog('equal', start + '123\n' + texts.prompts[1]);
    assertNoProblems(tab);
    await tab.close();
  });

// A phone keyboard's Enter may submit the input's form instead of sending
// a key: the submission hands the line over, or ends the closing wait, as
// Enter does, and the page stays.
test('a submission of the input\'s form is an Enter, and the page stays', async () => {
  const tab = await browser.open();
  const submit = () => tab.evaluate(() => document.getElementById('keys').form.requestSubmit());
  const start = texts.heading + texts.prompts[0];
  await tab.waitForLog('equal', start);
  await tab.type(texts.exampleEntries[0]);
  await submit();
  await tab.waitForLog('equal', start + texts.exampleEntries[0] + '\n' + texts.prompts[1]);
  await typeKeys(tab, texts.exampleEntries.slice(1).join('\n') + '\n');
  await tab.waitForLog('equal', texts.exampleScreen());
  await submit();
  await tab.waitForLog('equal', texts.exampleScreen() + betweenRuns + start);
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
