// What a screen reader is given to say of the console: each prompt and each
// result once, in order, with its figures as they are meant (".5" as 0.5,
// "%" as percent), never the answer just typed (the screen reader echoed
// its keys), nor the prompt that the input takes the focus with (its name
// says it). Read from the page's polite live region, phrase by phrase as
// they are added, in the engine that VEXLAR_BROWSER_ENGINE names
// (engines/index.js), with real key events. The expected phrases are
// written out as a player should hear them.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { texts } = require('./page_driver');
const { recordSpeech, saidUntil } = require('./speech_record');
const { assertNoProblems, engine, engineName, typeKeys } = require('./engines');

let browser;
before(async () => { browser = await engine.launch(); });
after(async () => { await browser.close(); });

const banner = 'Vexlar Calculator 0.01 b - by Tarnwick';
const promptsAfterTheFirst = [
  'Total Resistors:',
  'Tiles under foriegn control:',
  '2 if civ has produced more culture in the city than you, else 1:',
  '0.5 for WLTKD, 2 for disorder, 1 otherwise:',
  'Estimated Culture of the foriegn civ:',
  'The Culture of your civ:',
  'Troop Garrison:',
  'Enter estimated distance - 0.25 being the closet, and 4 being the furthest:',
];

const focusedName = (tab) => tab.evaluate(() =>
  document.activeElement && document.activeElement.id === 'keys' ? document.activeElement.getAttribute('aria-label')
                                                                  : null);

test('a city typed line by line: the banner, each prompt and each result said once, in order, ' +
     'figures whole, the answers not', async () => {
  const tab = await browser.open();
  await tab.waitForLog('ending', texts.prompts[0]);
  await recordSpeech(tab);
  // At the start the input takes the focus named by the first prompt: the
  // region says the banner alone.
  assert.deepEqual(await saidUntil(tab, banner), [banner]);
  assert.equal(await focusedName(tab), 'Total Foriegners:');

  for (const [i, entry] of texts.exampleEntries.entries()) {
    await typeKeys(tab, entry + '\n');
    if (i < promptsAfterTheFirst.length)
      assert.deepEqual(await saidUntil(tab, promptsAfterTheFirst[i]), [promptsAfterTheFirst[i]]);
  }
  assert.deepEqual(await saidUntil(tab, 'Press any key'),
                   ['The Required Garrison is: 15', 'Percent: 14.999 percent', 'Press any key']);

  // The next city: the focus stays on the input, so its first prompt is said.
  await tab.press('q');
  assert.deepEqual(await saidUntil(tab, 'Total Foriegners:'), [banner, 'Total Foriegners:']);
  assertNoProblems(tab);
  await tab.close();
});

test('a bad entry: every prompt it leaves unanswered said as a phrase of its own, in order, then the results',
     async () => {
  const tab = await browser.open();
  await tab.waitForLog('ending', texts.prompts[0]);
  await recordSpeech(tab);
  await saidUntil(tab, banner);
  await typeKeys(tab, 'abc\n');
  assert.deepEqual(await saidUntil(tab, 'Press any key'), [
    ...promptsAfterTheFirst, 'The Required Garrison is: 0', 'Percent: not a number percent', 'Press any key',
  ]);
  assertNoProblems(tab);
  await tab.close();
});

// New, reached with Tab and pressed with Enter as a keyboard or a screen
// reader does: the focus goes back to the input named by the first prompt,
// and the region says the banner alone.
test('after New the banner is said, and the first prompt once, as the name the input takes the focus with',
     async () => {
  const tab = await browser.open();
  await tab.waitForLog('ending', texts.prompts[0]);
  await recordSpeech(tab);
  await saidUntil(tab, banner);
  await typeKeys(tab, '3\n');
  assert.deepEqual(await saidUntil(tab, 'Total Resistors:'), ['Total Resistors:']);
  await tab.press('Tab');
  assert.equal(await tab.evaluate(() => document.activeElement.id), 'new', 'Tab did not reach New');
  await tab.press('Enter');
  await tab.waitForLog('equal', texts.heading + texts.prompts[0]);
  assert.deepEqual(await saidUntil(tab, banner), [banner]);
  assert.equal(await focusedName(tab), 'Total Foriegners:');
  await typeKeys(tab, '3\n');
  assert.deepEqual(await saidUntil(tab, 'Total Resistors:'), ['Total Resistors:']);
  assertNoProblems(tab);
  await tab.close();
});

// The rules that turn any text the program writes into what is said, on
// figures the runs above do not reach: signs, scientific notation, figures
// with no finite value.
test('what is said of a figure, by rule', async () => {
  const cases = [
    ['.5 for WLTKD', '0.5 for WLTKD'],
    ['Percent: 3.998%', 'Percent: 3.998 percent'],
    ['Vexlar Calculator 0.01b - by Tarnwick', 'Vexlar Calculator 0.01 b - by Tarnwick'],
    ['The Required Garrison is: -3', 'The Required Garrison is: minus 3'],
    ['x -.25 y', 'x minus 0.25 y'],
    ['The Required Garrison is: 1.5e+06', 'The Required Garrison is: 1.5 times 10 to the power of 6'],
    ['Percent: 1e-05%', 'Percent: 1 times 10 to the power of minus 5 percent'],
    ['Percent: inf%', 'Percent: infinity percent'],
    ['Percent: -inf%', 'Percent: minus infinity percent'],
    ['Percent: nan%', 'Percent: not a number percent'],
    ['Percent: -nan%', 'Percent: not a number percent'],
    ['____________________', ''],
    ['Total Foriegners: ', 'Total Foriegners:'],
    ['distance - .25 being, information', 'distance - 0.25 being, information'],
  ];
  const tab = await browser.open();
  await tab.waitForLog('ending', texts.prompts[0]);
  const said = await tab.evaluate((texts) => texts.map((text) => vexlarSpeech.speechForm(text)),
                                  cases.map(([text]) => text));
  assert.deepEqual(said.map((spoken, i) => [cases[i][0], spoken]), cases);
  await tab.close();
});

// The page's own keys show on a touch screen alone (screen_reader.test.js
// holds their order and names in Chromium's phone profile).
if (engineName !== 'chromium')
  test('the page\'s keys in the order Enter, Minus, New', {
    skip: `the ${engineName} driver opens no page with a touch screen, where the page's keys show`,
  }, () => {});
