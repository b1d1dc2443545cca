// One city as a blind player hears it: Orca with speech-dispatcher
// (screen_reader.js), the page in the browser of VEXLAR_BROWSER_ENGINE
// (chromium or firefox) on the desktop session's display, every key pressed
// on the keyboard. What is heard must be, word for word, the transcript
// below, written by hand from the program's texts: each prompt and each
// result once, numbers whole, no name before each announcement, and
// nothing said before the last key said again. Run by desktop_session.py.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { servePage } = require('../browser/page_driver');
const { engine } = require('../browser/engines');
const { focusBrowserWindow, typeOnKeyboard, closeAll } = require('./desktop');
const { startScreenReader } = require('./screen_reader');

// What is heard, as words, so that the punctuation a synthesizer does not
// say (",", ":", a dash between words) and the blanks between utterances
// do not count, while every word and number does. speech-dispatcher's
// symbol rules keep a decimal point it knows as one as " ." after the
// digits ("3 .998"), which a synthesizer reads with the point; a point
// with no digit before it (".25") is read with it too. A point it dropped
// leaves the digits alone ("5 for WLTKD"), and so does a dropped "%". A
// letter after a figure is read as a word of its own ("0.01b", "0.01 b").
function heardWords(utterances) {
  return utterances.join(' ').toLowerCase()
    .replace(/(\d)(?=[a-z])/g, '$1 ')
    .replace(/(\d) (?:\.|point )(?=\d)/g, '$1.')
    .replace(/(^|\s)\.(?=\d)/g, '$10.')
    .replace(/%/g, ' percent ')
    .split(/\s+/)
    .map((word) => word.replace(/^[^\w.]+|[^\w]+$/g, ''))
    .filter((word) => word !== '');
}
const words = (text) => heardWords([text]);
// The last words of a text, by which a wait knows it is heard.
const marker = (text) => words(text).slice(-2);

// Whether `sequence` (words) is heard as a whole in `heard` (words), and
// how many times.
function timesHeard(heard, sequence) {
  let times = 0;
  for (let at = 0; at + sequence.length <= heard.length; ++at)
    if (sequence.every((word, i) => heard[at + i] === word))
      ++times;
  return times;
}

const banner = 'Vexlar Calculator 0.01b - by Tarnwick';
const closingKey = 'x';
const firstPrompt = 'Total Foriegners:';

// The city typed, entry by entry, each with what is heard from its first
// key on: Orca's echo of each key ("return" for Enter), then what the page
// announces. The last key answers "Press any key"; the next city's banner
// and first prompt follow, and a key typed there closes the transcript.
const city = [
  ['3\n', ['3', 'return', 'Total Resistors:']],
  ['2\n', ['2', 'return', 'Tiles under foriegn control:']],
  ['1\n', ['1', 'return', '2 if civ has produced more culture in the city than you, else 1:']],
  ['1\n', ['1', 'return', '0.5 for WLTKD, 2 for disorder, 1 otherwise:']],
  ['1\n', ['1', 'return', 'Estimated Culture of the foriegn civ:']],
  ['100\n', ['1', '0', '0', 'return', 'The Culture of your civ:']],
  ['100\n', ['1', '0', '0', 'return', 'Troop Garrison:']],
  ['4\n', ['4', 'return', 'Enter estimated distance - 0.25 being the closet, and 4 being the furthest:']],
  ['1\n', ['1', 'return', 'The Required Garrison is: 4', 'Percent: 3.998 percent', 'Press any key']],
  [closingKey, [closingKey, banner, firstPrompt]],
  ['3', ['3']],
];

test(`one city is heard through Orca as it is meant, each text once (${engine.name})`, async (t) => {
  const screenReader = await startScreenReader();
  // The page is held back till the browser's window has the focus, so
  // that Orca follows the page's start the same way every time.
  const server = await servePage({held: true});
  const browser = await engine.launch({desktop: true});
  t.after(() => closeAll(browser, server.close, screenReader.stop));
  const started = screenReader.heard().length;
  const opened = browser.open({url: server.url});
  await focusBrowserWindow();
  server.release();
  await opened;

  // At the start: the banner and the first prompt, once each, among what
  // Orca says of the window, the page and the focus. A text is known to be
  // heard by its last words, which none of the faults that the test looks
  // for changes: a fault fails the comparisons below, not a wait (but for
  // a text never heard, whose wait's failure is the start's).
  const heardAll = (...texts) => (lines) => texts.every((text) => timesHeard(heardWords(lines), marker(text)) > 0);
  const loading = await screenReader.waitToHear(started, 'the banner and the first prompt',
                                                heardAll(banner, firstPrompt)).catch((error) => error);

  // Then each entry, a key at a time as a player types, each key's echo
  // heard (Orca cuts an echo short with the next key) and the character's
  // insertion into the input handled by Orca before the next key, then
  // what the page says, heard to its end. What is heard as the city is
  // typed starts at the echo of its first key: Orca's own words on the
  // page's loading that come before it are the start's.
  const echoOf = (key) => (key === '\n' ? 'return' : key);
  const heardAlone = (text) => (lines) => lines.some((line) => heardWords([line]).join(' ') === text);
  let from = screenReader.heard().length;
  let typedFrom = null;
  for (const [keys, expected] of city) {
    for (const key of keys) {
      const handled = screenReader.insertions();
      await typeOnKeyboard(key);
      // The closing key goes to the program, not into the input.
      if (key !== '\n' && key !== closingKey)
        await screenReader.waitHandled(handled, key);
      await screenReader.waitToHear(from, `the echo of ${JSON.stringify(key)}`, heardAlone(echoOf(key)));
      const echo = from + screenReader.heard().slice(from).findIndex((line) => heardAlone(echoOf(key))([line]));
      typedFrom = typedFrom === null ? echo : typedFrom;
      from = echo + 1;
    }
    // What the page says after the keys' echoes, if anything.
    if (expected.length > keys.length)
      from = await screenReader.waitToHear(from, JSON.stringify(expected.at(-1)) + ` after ${JSON.stringify(keys)}`,
                                           heardAll(expected.at(-1)));
  }

  const atStart = screenReader.heard().slice(started, typedFrom);
  await t.test('at the start, the banner and the first prompt are heard once, with no name before them', () => {
    const startWords = heardWords(atStart);
    const shownStart = JSON.stringify(atStart, null, 1);
    assert.ok(!(loading instanceof Error), loading.message);
    assert.equal(timesHeard(startWords, words(banner)), 1, `the banner, at the start: ${shownStart}`);
    assert.equal(timesHeard(startWords, words(firstPrompt)), 1, `the first prompt, at the start: ${shownStart}`);
    assert.equal(timesHeard(startWords, words('Calculator console')), 0, `at the start: ${shownStart}`);
  });
  const typed = screenReader.heard().slice(typedFrom);
  await t.test('as the city is typed, each key, prompt and result is heard once, as meant', () => {
    assert.deepEqual(heardWords(typed), city.flatMap(([, expected]) => heardWords(expected)),
                     `heard as the city was typed:\n${typed.map((line) => `  ${JSON.stringify(line)}`).join('\n')}`);
  });
});
