// The page on a phone with its on-screen keyboard: the page's own keys
// (Enter, and a minus sign that decimal keypads often lack) stay in the
// visible part of the screen and never cover the line being typed, city
// after city; the Enter key says what it does during the closing wait; a
// comma, typed or pasted, is the decimal point.
//
// What headless Chromium can emulate of an open keyboard: a shorter
// viewport (what Chrome on Android does with interactive-widget=
// resizes-content), and a visual viewport smaller than the page's and
// moved within it (a pinch zoom, through the DevTools protocol's page scale
// factor), which the page follows as it follows a keyboard that shrinks
// only the visual viewport (iOS Safari). A keyboard that shrinks the
// visual viewport's height alone cannot be emulated by the protocol: the
// page is given a visualViewport whose height stops short of the layout
// viewport's bottom, as such a keyboard leaves it, and the test checks
// against that visible area.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const {
  logText, openPage, phoneProfile, suiteBrowser, texts, waitForLogEnding, waitForLogEqual,
} = require('./page_driver');

const browser = suiteBrowser();

const phone = phoneProfile;

// Where the cursor, the typed text and the page's keys are, against the
// visual viewport, in the layout viewport's coordinates: what is out of
// sight or covered, as a list of faults. Taken in the next frame, after the
// scroll events of any scrolling the browser did (bringing the focused
// input into view, say) have reached the page.
async function coveredOrHidden(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
    const viewport = window.visualViewport;
    const view = {left: viewport.offsetLeft, top: viewport.offsetTop,
                  right: viewport.offsetLeft + viewport.width, bottom: viewport.offsetTop + viewport.height};
    const slack = 1; // the visual viewport scrolls by whole pixels
    const across = (r) => r.left >= view.left - slack && r.right <= view.right + slack;
    const upright = (r) => r.top >= view.top - slack && r.bottom <= view.bottom + slack;
    // The typed text's lines in the visible height; across, a zoomed view
    // narrower than a line cannot show both a line's end and the cursor
    // wrapped to the next line's start.
    const inside = (r, name) => upright(r) && (name === 'typed text' || across(r));
    const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    const typing = [['cursor', document.getElementById('cursor').getBoundingClientRect()]];
    for (const rect of document.getElementById('line').getClientRects())
      typing.push(['typed text', rect]);
    const keys = [...document.querySelectorAll('#touch-keys button')]
      .filter((button) => !button.hidden)
      .map((button) => [button.id, button.getBoundingClientRect()]);
    const faults = [];
    for (const [name, rect] of typing.concat(keys)) {
      if (!inside(rect, name))
        faults.push(`${name} out of sight: ${JSON.stringify(rect)} in ${JSON.stringify(view)}`);
    }
    for (const [name, rect] of typing) {
      for (const [key, keyRect] of keys) {
        if (meet(rect, keyRect))
          faults.push(`${name} ${JSON.stringify(rect)} under ${key} ${JSON.stringify(keyRect)}`);
      }
    }
    resolve(faults);
  })));
}

// Taps one of the page's keys where it is, with no scrolling first: a key
// out of sight or under something else takes no tap. (The DevTools
// protocol's touch points are CSS pixels from the visual viewport's
// corner, at any zoom.)
async function tapKey(page, id) {
  const at = await page.evaluate((id) => {
    const rect = document.getElementById(id).getBoundingClientRect();
    return {x: rect.left + rect.width / 2 - window.visualViewport.offsetLeft,
            y: rect.top + rect.height / 2 - window.visualViewport.offsetTop};
  }, id);
  await page.touchscreen.tap(at.x, at.y);
}

// Records, from now on, in window.focusLosses, each time the focused
// element (the input, once a tap gave it the keyboard) loses the focus: on
// a phone its keyboard would close, and open again when it comes back.
function watchFocus(page) {
  return page.evaluate(() => {
    window.focusLosses = [];
    const focused = document.activeElement;
    focused.addEventListener('blur', (event) => {
      window.focusLosses.push({from: focused.id, to: event.relatedTarget ? event.relatedTarget.id : null});
    });
  });
}
const focusLosses = (page) => page.evaluate(() => window.focusLosses);

// Types a city's entries as the on-screen keyboard does, each ended with
// the page's Enter key, checking at every prompt, with the entry typed,
// that nothing is hidden; then ends the wait with the same key.
async function typeCityOnScreen(page, entries, screenBefore) {
  let screen = screenBefore + texts.heading;
  for (let i = 0; i < entries.length; ++i) {
    screen += texts.prompts[i];
    await waitForLogEqual(page, screen);
    await page.keyboard.insertText(entries[i]);
    screen += entries[i];
    await waitForLogEqual(page, screen);
    assert.deepEqual(await coveredOrHidden(page), [], `at prompt ${i + 1} with ${entries[i]} typed`);
    assert.equal(await page.locator('#enter').textContent(), 'Enter');
    await tapKey(page, 'enter');
    screen += '\n';
  }
  await waitForLogEnding(page, texts.closingPrompt);
  assert.equal(await page.locator('#enter').textContent(), 'Next city', 'the Enter key during the closing wait');
  assert.equal(await page.locator('#minus').isVisible(), false, 'the minus key shows during the closing wait');
  assert.deepEqual(await coveredOrHidden(page), [], 'at the closing wait');
  const shown = await logText(page);
  await tapKey(page, 'enter');
  return shown + '\n\n';
}

// The visual viewport as a keyboard of `keyboardHeight` CSS pixels leaves
// it where it shrinks the visual viewport alone: the layout viewport's
// height less the keyboard's, the rest as the browser's.
function keyboardOverVisualViewport(keyboardHeight) {
  const shrink = (keyboardHeight) => {
    const real = window.visualViewport;
    const shrunk = new EventTarget();
    for (const name of ['width', 'offsetLeft', 'offsetTop', 'pageLeft', 'pageTop', 'scale'])
      Object.defineProperty(shrunk, name, {get: () => real[name]});
    Object.defineProperty(shrunk, 'height', {get: () => real.height - keyboardHeight});
    for (const type of ['resize', 'scroll'])
      real.addEventListener(type, () => shrunk.dispatchEvent(new Event(type)));
    Object.defineProperty(window, 'visualViewport', {get: () => shrunk});
  };
  return {content: `(${shrink})(${keyboardHeight});`};
}

const keyboards = [
  {name: 'a whole phone screen', viewport: phone.viewport},
  {name: 'a screen shortened by the keyboard', viewport: {width: 390, height: 400}},
  {name: 'a visual viewport zoomed into the page', viewport: phone.viewport, pageScale: 2},
  {name: 'a visual viewport shortened by the keyboard', viewport: phone.viewport,
   initScript: keyboardOverVisualViewport(444)},
];
for (const keyboard of keyboards) {
  test(`on ${keyboard.name}, the page's keys stay in sight and off the typed line, city after city`, async () => {
    const {page, context, problems} = await openPage(browser(), {
      contextOptions: {...phone, viewport: keyboard.viewport}, initScript: keyboard.initScript || null,
    });
    await waitForLogEnding(page, texts.prompts[0]);
    await page.locator('[role="log"]').tap();
    if (keyboard.pageScale) {
      const session = await context.newCDPSession(page);
      await session.send('Emulation.setPageScaleFactor', {pageScaleFactor: keyboard.pageScale});
      await page.waitForFunction((scale) => window.visualViewport.scale === scale, keyboard.pageScale);
    }
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
    await watchFocus(page);
    let screen = '';
    for (let city = 0; city < 3; ++city)
      screen = await typeCityOnScreen(page, texts.exampleEntries, screen);
    await waitForLogEqual(page, screen + texts.heading + texts.prompts[0]);
    assert.deepEqual(await focusLosses(page), [], 'a tap on the page\'s keys took the focus from the input');
    assert.deepEqual(problems, []);
    await context.close();
  });
}

test('on a phone with a notch and a home indicator, the text and the page\'s keys keep inside the safe area',
     async () => {
  const {page, context, problems} = await openPage(browser(), {contextOptions: phone});
  const insets = {top: 47, bottom: 34, left: 0, right: 0};
  const session = await context.newCDPSession(page);
  await session.send('Emulation.setSafeAreaInsetsOverride', {insets});
  await page.reload(); // the page starts with the insets, as on the phone
  await waitForLogEnding(page, texts.prompts[0]);
  await page.locator('[role="log"]').tap();
  const outside = await page.evaluate((insets) => new Promise((resolve) => requestAnimationFrame(() => {
    const slack = 1; // the keys are placed at whole device pixels
    const safe = {left: insets.left - slack, top: insets.top - slack, right: innerWidth - insets.right + slack,
                  bottom: innerHeight - insets.bottom + slack};
    const parts = [['the console', document.getElementById('console').getClientRects()[0]],
                   ...[...document.querySelectorAll('#touch-keys button')].map((b) => [b.id, b.getBoundingClientRect()])];
    resolve(parts.filter(([, r]) => r.left < safe.left || r.top < safe.top || r.right > safe.right ||
                                    r.bottom > safe.bottom)
                 .map(([name, r]) => `${name} ${JSON.stringify(r)} outside ${JSON.stringify(safe)}`));
  })), insets);
  assert.deepEqual(outside, []);
  assert.deepEqual(problems, []);
  await context.close();
});

// The figures of one city typed line by line at a desktop's keyboard.
async function figuresOfTyped(page, entries) {
  const start = await logText(page);
  for (const entry of entries) {
    await page.keyboard.type(entry);
    await page.keyboard.press('Enter');
  }
  await waitForLogEnding(page, texts.closingPrompt);
  const shown = (await logText(page)).slice(start.length);
  await page.keyboard.press('Enter');
  await waitForLogEnding(page, texts.prompts[0]);
  return shown;
}

test('a comma typed or pasted is the decimal point: the line shows a point, and the program reads one', async () => {
  const {page, context, problems} = await openPage(browser(), {
    contextOptions: {permissions: ['clipboard-read', 'clipboard-write']},
  });
  await waitForLogEnding(page, texts.prompts[0]);
  const withPoints = ['3', '1', '2', '2', '.5', '300', '100', '2', '.25'];
  const byPoints = await figuresOfTyped(page, withPoints);
  assert.match(byPoints, /Percent: \d/, 'the run with points has no figures');

  const byCommas = await figuresOfTyped(page, ['3', '1', '2', '2', ',5', '300', '100', '2', '0,25']);
  assert.equal(byCommas, byPoints.replace('.25\n', '0.25\n'));

  // Pasted: one entry at a time (the input's own paste), and all nine
  // with line ends (the page's).
  let start = await logText(page);
  for (const entry of ['3', '1', '2', '2', ',5', '300', '100', '2', '0,25']) {
    await page.evaluate((text) => navigator.clipboard.writeText(text), entry);
    await page.keyboard.press('ControlOrMeta+V');
    await waitForLogEnding(page, entry.replace(',', '.'));
    await page.keyboard.press('Enter');
  }
  await waitForLogEnding(page, texts.closingPrompt);
  assert.equal((await logText(page)).slice(start.length), byPoints.replace('.25\n', '0.25\n'));
  await page.keyboard.press('Enter');
  await waitForLogEnding(page, texts.prompts[0]);
  start = await logText(page);
  await page.evaluate((text) => navigator.clipboard.writeText(text), '3\n1\n2\n2\n,5\n300\n100\n2\n0,25\n');
  await page.keyboard.press('ControlOrMeta+V');
  await waitForLogEnding(page, texts.closingPrompt);
  assert.equal((await logText(page)).slice(start.length),
               '3\n1\n2\n2\n.5\n300\n100\n2\n0.25\n' + texts.prompts.slice(1).join('') +
               byPoints.slice(byPoints.indexOf('The Required')));
  assert.deepEqual(problems, []);
  await context.close();
});

test('on a phone, the page\'s minus key types a minus sign, as a keyboard\'s does', async () => {
  const entries = ['3', '1', '2', '2', '.5', '300', '100', '-2', '1'];
  const desktop = await openPage(browser());
  await waitForLogEnding(desktop.page, texts.prompts[0]);
  const typed = await figuresOfTyped(desktop.page, entries);
  await desktop.context.close();

  const {page, context, problems} = await openPage(browser(), {contextOptions: phone});
  await waitForLogEnding(page, texts.prompts[0]);
  await page.locator('[role="log"]').tap();
  await watchFocus(page);
  for (const entry of entries) {
    if (entry.startsWith('-')) {
      await tapKey(page, 'minus');
      await waitForLogEnding(page, '-');
      await page.keyboard.insertText(entry.slice(1));
    } else {
      await page.keyboard.insertText(entry);
    }
    await tapKey(page, 'enter');
  }
  await waitForLogEnding(page, texts.closingPrompt);
  assert.equal((await logText(page)).slice((texts.heading + texts.prompts[0]).length - texts.prompts[0].length),
               texts.prompts[0] + typed);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys', 'the minus key took the focus');
  assert.deepEqual(await focusLosses(page), [], 'a tap on the page\'s keys took the focus from the input');
  assert.deepEqual(problems, []);
  await context.close();
});
