// What the page gives screen readers to say, as the browser suites read it:
// the phrases added to its live regions, in order. Takes a tab or a page:
// anything with evaluate(fn, arg).
'use strict';

const assert = require('node:assert/strict');
const { deadline } = require('./page_driver');

// From now on, window.saidPhrases holds every phrase that the live regions
// of the page were given, in the order they were added: those still in a
// region first (the page keeps what it said until the next entry), then
// each one added.
function recordSpeech(tab) {
  return tab.evaluate(() => {
    // Live by aria-live, or by a role that is live unless told it is not.
    const regions = [...document.querySelectorAll(
      '[aria-live]:not([aria-live="off"]), :is([role="log"], [role="status"], [role="alert"]):not([aria-live])')];
    window.saidPhrases = regions.flatMap((region) => [...region.children].map((phrase) => phrase.textContent));
    const observer = new MutationObserver((records) => {
      for (const record of records)
        for (const node of record.addedNodes)
          window.saidPhrases.push(node.textContent);
    });
    for (const region of regions)
      observer.observe(region, {childList: true, subtree: true, characterData: true});
  });
}

// Waits until `phrase` has been said (the deadline at the most), then
// takes everything said so far and forgets it.
async function saidUntil(tab, phrase) {
  const said = await tab.evaluate(([phrase, deadline]) => new Promise((resolve) => {
    const started = Date.now();
    const check = () => {
      if (window.saidPhrases.includes(phrase) || Date.now() - started > deadline)
        resolve(window.saidPhrases.splice(0));
      else
        setTimeout(check, 20);
    };
    check();
  }), [phrase, deadline]);
  assert.ok(said.includes(phrase), `${JSON.stringify(phrase)} was not said within ${deadline} ms; said: ` +
                                   JSON.stringify(said, null, 1));
  return said;
}

module.exports = { recordSpeech, saidUntil };
