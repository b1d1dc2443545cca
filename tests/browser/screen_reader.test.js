// The page as a screen reader meets it, through Chromium's accessibility
// tree and a watch on the console: the log only grows (the line being typed
// is the input's, and reaches the log once, at Enter, with the next
// prompt); it is read, but what is said of new output comes from one live
// region of its own, with no name to prefix each announcement with
// (speech.test.js: what it says); the underscore rule is not read; the
// input is named by the prompt it answers from its first focus on; the
// page's keys come in the order they are needed; and axe-core finds no
// fault at all, best practices included.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { test } = require('node:test');
const {
  openPage, phoneProfile, suiteBrowser, texts, typeKeys, waitForLogEnding,
} = require('./page_driver');

const { recordSpeech, saidUntil } = require('./speech_record');

const browser = suiteBrowser();

const phone = phoneProfile;

// Records every change to the console's log, from now on, in
// window.liveRegionChanges: additions as their text, anything else
// (removals, text changed in place) as a fault.
function watchLiveRegion(page) {
  return page.evaluate(() => {
    window.liveRegionChanges = [];
    const log = document.querySelector('[role="log"]');
    new MutationObserver((records) => {
      for (const record of records) {
        if (record.type === 'characterData') {
          window.liveRegionChanges.push({changed: record.target.data});
        } else {
          for (const node of record.removedNodes)
            window.liveRegionChanges.push({removed: node.textContent});
          for (const node of record.addedNodes)
            window.liveRegionChanges.push({added: node.textContent});
        }
      }
    }).observe(log, {childList: true, subtree: true, characterData: true});
  });
}

// The changes recorded so far, taken once the page has drawn a frame (a
// MutationObserver reports at the end of the task that made a change).
async function takeChanges(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
    resolve(window.liveRegionChanges.splice(0));
  })));
}

// The accessibility tree as Chromium gives it to screen readers: the text
// the log's node holds and the focused node's role and name.
async function accessibilityTree(page) {
  const session = await page.context().newCDPSession(page);
  const {nodes} = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const log = nodes.find((node) => node.role && node.role.value === 'log');
  const textOf = (node) => {
    if (node.ignored)
      return '';
    if (node.role && node.role.value === 'StaticText')
      return node.name.value;
    return (node.childIds || []).map((id) => textOf(byId.get(id))).join('');
  };
  // The document counts as focused too: the node is the one inside it.
  const focused = nodes.find((node) => node.role && node.role.value !== 'RootWebArea' &&
    (node.properties || []).some((property) => property.name === 'focused' && property.value.value));
  // Every text a screen reader reads out of the page's content, but for
  // the focused node's own (a text field's value).
  const inFocused = new Set();
  const markFocused = (node) => {
    inFocused.add(node.nodeId);
    (node.childIds || []).forEach((id) => byId.has(id) && markFocused(byId.get(id)));
  };
  if (focused)
    markFocused(focused);
  const readTexts = nodes.filter((node) => !node.ignored && node.role && node.role.value === 'StaticText' &&
                                           !inFocused.has(node.nodeId)).map((node) => node.name.value);
  return {
    logText: log ? textOf(log) : null,
    focused: focused ? {role: focused.role.value, name: focused.name.value} : null,
    readTexts,
  };
}

test('typing changes nothing in the console\'s log; Enter adds the entry once, with the next prompt', async () => {
  const {page, context, problems} = await openPage(browser());
  await waitForLogEnding(page, texts.prompts[0]);
  await typeKeys(page, texts.exampleEntries.slice(0, 5).join('\n') + '\n');
  await waitForLogEnding(page, texts.prompts[5]);
  await watchLiveRegion(page);

  await page.keyboard.type('300');
  await waitForLogEnding(page, texts.prompts[5] + '300');
  assert.deepEqual(await takeChanges(page), [], 'typing 300 changed the live region');
  const typing = await accessibilityTree(page);
  assert.ok(typing.logText.endsWith(texts.prompts[5]), `the log reads ${JSON.stringify(typing.logText)}`);
  // The line being typed is read as the input's value alone.
  assert.deepEqual(typing.readTexts.filter((text) => text.includes('300')), [],
                   'the line being typed is read outside the input too');
  assert.deepEqual(typing.focused, {role: 'textbox', name: texts.prompts[5].trim()});

  await page.keyboard.press('Enter');
  await waitForLogEnding(page, texts.prompts[6]);
  const changes = await takeChanges(page);
  assert.ok(changes.every((change) => 'added' in change), `not only additions: ${JSON.stringify(changes)}`);
  assert.equal(changes.map((change) => change.added).join(''), '300\n' + texts.prompts[6]);
  const entered = await accessibilityTree(page);
  assert.equal(entered.logText.split('300').length - 1, 1, `the log reads ${JSON.stringify(entered.logText)}`);
  assert.deepEqual(entered.focused, {role: 'textbox', name: texts.prompts[6].trim()});
  assert.deepEqual(problems, []);
  await context.close();
});

// Which nodes are live regions (their own politeness, not one inherited
// from a live ancestor), and the log's node.
async function liveRegions(page) {
  const session = await page.context().newCDPSession(page);
  const {nodes} = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const live = (node) => {
    const property = node && (node.properties || []).find((property) => property.name === 'live');
    return property ? property.value.value : null;
  };
  return {
    regions: nodes.filter((node) => !node.ignored && live(node) && live(byId.get(node.parentId)) !== live(node))
      .map((node) => ({politeness: live(node), name: node.name ? node.name.value : ''})),
    log: nodes.filter((node) => node.role && node.role.value === 'log')
      .map((node) => ({name: node.name.value, live: live(node)})),
  };
}

test('one live region, polite and unnamed; the console is read as a log, and is not live', async () => {
  const {page, context, problems} = await openPage(browser());
  await waitForLogEnding(page, texts.prompts[0]);
  assert.deepEqual(await liveRegions(page), {
    regions: [{politeness: 'polite', name: ''}],
    log: [{name: 'Calculator console', live: null}],
  });
  assert.deepEqual(problems, []);
  await context.close();
});

test('the underscore rule is shown but not read', async () => {
  const {page, context, problems} = await openPage(browser());
  await waitForLogEnding(page, texts.prompts[0]);
  const {logText} = await accessibilityTree(page);
  assert.equal(logText.includes('_'), false, `the log reads ${JSON.stringify(logText)}`);
  assert.ok(logText.includes('Vexlar Calculator 0.01b - by Tarnwick'), `the log reads ${JSON.stringify(logText)}`);
  assert.ok(await page.getByText('____________________').isVisible(), 'the rule is not shown');
  assert.deepEqual(problems, []);
  await context.close();
});

// Records, in window.focusNames, the element and its aria-label at each
// moment something takes the focus, from the page's start on.
const recordFocus = () => {
  window.focusNames = [];
  document.addEventListener('focusin', (event) => {
    window.focusNames.push({id: event.target.id, name: event.target.getAttribute('aria-label')});
  }, true);
};

test('the input bears the prompt as its name from its first focus on, and after the Enter key is used, ' +
     'and the speech region does not say it again', async () => {
  const {page, context, problems} = await openPage(browser(), {contextOptions: phone, initScript: recordFocus});
  await waitForLogEnding(page, texts.prompts[0]);
  const focusNames = () => page.evaluate(() => window.focusNames);
  assert.deepEqual(await focusNames(), [{id: 'keys', name: texts.prompts[0].trim()}]);
  assert.deepEqual((await accessibilityTree(page)).focused, {role: 'textbox', name: texts.prompts[0].trim()});

  // The Enter key as a screen reader uses it: focused, then activated.
  await recordSpeech(page);
  await saidUntil(page, 'Vexlar Calculator 0.01 b - by Tarnwick');
  await page.keyboard.insertText('3');
  await page.focus('#enter');
  await page.keyboard.press('Space');
  await waitForLogEnding(page, texts.prompts[1]);
  await page.waitForFunction(() => document.activeElement.id === 'keys');
  assert.deepEqual((await focusNames()).slice(1), [
    {id: 'enter', name: null},
    {id: 'keys', name: texts.prompts[1].trim()},
  ]);
  assert.deepEqual((await accessibilityTree(page)).focused, {role: 'textbox', name: texts.prompts[1].trim()});
  // The prompt is heard once, as that name: the speech region, which says
  // its phrases in order, says the next prompt and not this one.
  await page.keyboard.type('1');
  await page.keyboard.press('Enter');
  assert.deepEqual(await saidUntil(page, 'Tiles under foriegn control:'), ['Tiles under foriegn control:']);
  assert.deepEqual(problems, []);
  await context.close();
});

// The keys a player needs after typing come first: Enter, then Minus (the
// character it types), and New, which clears everything, last; the same
// from left to right.
test('on a phone, the page\'s keys in Tab order after the input and from left to right: Enter, Minus, New',
     async () => {
  const {page, context, problems} = await openPage(browser(), {contextOptions: phone});
  await waitForLogEnding(page, texts.prompts[0]);
  const tabOrder = [];
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press('Tab');
    tabOrder.push((await accessibilityTree(page)).focused);
  }
  assert.deepEqual(tabOrder, ['Enter', 'Minus', 'New'].map((name) => ({role: 'button', name})));
  const lefts = await page.evaluate(() => [...document.querySelectorAll('#touch-keys button')]
    .map((key) => ({name: key.getAttribute('aria-label') || key.textContent, left: key.getBoundingClientRect().left})));
  assert.deepEqual([...lefts].sort((a, b) => a.left - b.left).map((key) => key.name), ['Enter', 'Minus', 'New']);
  assert.deepEqual(problems, []);
  await context.close();
});

// Runs axe-core in the page. It goes in through the DevTools protocol's
// evaluation, which the page's Content-Security-Policy does not govern (a
// script element added to the page would be, and is refused under a policy
// without 'unsafe-inline').
async function axeViolations(page) {
  const source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  await page.evaluate(source);
  const violations = await page.evaluate(async () => {
    const results = await window.axe.run(document, {resultTypes: ['violations']});
    return results.violations.map((violation) => ({
      rule: violation.id,
      where: violation.nodes.map((node) => node.target.join(' ')),
    }));
  });
  return violations;
}

for (const [name, contextOptions] of [['desktop', {}], ['phone', phone]]) {
  test(`axe-core finds no violation on the ${name}, best practices included, at a prompt and at the wait`, async () => {
    const {page, context, problems} = await openPage(browser(), {contextOptions});
    await waitForLogEnding(page, texts.prompts[0]);
    assert.deepEqual(await axeViolations(page), [], 'at the first prompt');
    await typeKeys(page, texts.exampleEntries.join('\n') + '\n');
    await waitForLogEnding(page, texts.closingPrompt);
    assert.deepEqual(await axeViolations(page), [], 'at the closing wait');
    assert.deepEqual(problems, []);
    await context.close();
  });
}
