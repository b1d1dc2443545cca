// The runs of the table that the Linux and Windows tests share
// (tests/support/unattended_runs.h), each typed into the page line by line:
// the console must show what the Linux program showed in a pseudo-terminal
// for the same keys, typed when it showed the same screen
// (typed_runs_export.cpp wrote them to VEXLAR_TYPED_RUNS). In the engine
// that VEXLAR_BROWSER_ENGINE names (engines/index.js), with real key events.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { after, before, test } = require('node:test');
const { assertNoProblems, engine, typeKeys } = require('./engines');

const runs = JSON.parse(fs.readFileSync(process.env.VEXLAR_TYPED_RUNS, 'utf8')).runs;
let browser;
before(async () => { browser = await engine.launch(); });
after(async () => { await browser.close(); });

test('the table of runs is there', () => {
  assert.ok(runs.length > 0, 'no runs in VEXLAR_TYPED_RUNS');
});

for (const run of runs) {
  test(run.name, async () => {
    const tab = await browser.open();
    for (const step of run.steps) {
      await tab.waitForLog('equal', step.screen);
      await typeKeys(tab, step.keys);
    }
    await tab.waitForLog('equal', run.screen);
    assertNoProblems(tab);
    await tab.close();
  });
}
