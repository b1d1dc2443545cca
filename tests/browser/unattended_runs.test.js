// The runs of the table that the Linux and Windows tests share
// (tests/support/unattended_runs.h), each typed into the page line by line:
// the console must show what the Linux program showed in a pseudo-terminal
// for the same keys, typed when it showed the same screen
// (typed_runs_export.cpp wrote them to VEXLAR_TYPED_RUNS).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { after, before, test } = require('node:test');
const { launchBrowser, openPage, typeKeys, waitForLogEqual } = require('./page_driver');

const runs = JSON.parse(fs.readFileSync(process.env.VEXLAR_TYPED_RUNS, 'utf8'));
let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

test('the table of runs is there', () => {
  assert.ok(runs.length > 0, 'no runs in VEXLAR_TYPED_RUNS');
});

for (const run of runs) {
  test(run.name, async () => {
    const {page, context, problems} = await openPage(browser);
    for (const step of run.steps) {
      await waitForLogEqual(page, step.screen);
      await typeKeys(page, step.keys);
    }
    await waitForLogEqual(page, run.screen);
    assert.deepEqual(problems, []);
    await context.close();
  });
}
