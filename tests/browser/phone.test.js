// The page on a phone (touch, a 390 x 844 viewport) and on a desktop: a tap
// opens the on-screen keyboard, digits first, and what it types reaches the
// program; a tap ends the closing wait, but not one that only ends a
// selection. Until the first tap a hint says to tap, and the cursor is
// hollow; a long press on the line being typed lands on the input (which
// offers Paste). The console keeps to the screen's width on a phone and is
// 80 columns wide or more on a desktop; it follows the system's dark or
// light scheme.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const {
  betweenRuns, openPage, phoneProfile, reachTheWait, suiteBrowser, texts, waitForLogEnding, waitForLogEqual,
} = require('./page_driver');

const browser = suiteBrowser();

const phone = phoneProfile;
const desktop = {viewport: {width: 1280, height: 800}};

// How many lines the longest prompt takes on the console, and whether the
// page scrolls sideways.
async function layout(page) {
  return page.evaluate((prompt) => {
    const log = document.querySelector('[role="log"]');
    // The log grows a text node at a time: the prompt is one of them.
    const walker = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
    let text = walker.nextNode();
    while (!text.data.includes(prompt))
      text = walker.nextNode();
    const at = text.data.indexOf(prompt);
    const range = document.createRange();
    range.setStart(text, at);
    range.setEnd(text, at + prompt.length);
    const tops = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
    const scroller = document.scrollingElement;
    return {
      promptLines: tops.size,
      scrollsSideways: scroller.scrollWidth > scroller.clientWidth,
      fontPixels: parseFloat(getComputedStyle(log).fontSize),
      fontFamily: getComputedStyle(log).fontFamily,
    };
  }, texts.prompts[8]);
}

// Types what the on-screen keyboard sends: text as input events, with no
// key code a page could read (insertText), and its Enter and Backspace keys.
async function typeOnScreen(page, entry) {
  await page.keyboard.insertText(entry);
  await page.keyboard.press('Enter');
}

test('on a phone, a tap opens the keyboard, it types the entries, and a tap ends the wait', async () => {
  const {page, context, problems} = await openPage(browser(), {contextOptions: phone});
  await waitForLogEnding(page, texts.prompts[0]);
  await page.locator('[role="log"]').tap();
  const input = await page.evaluate(() => {
    const focused = document.activeElement;
    return {id: focused.id, inputMode: focused.inputMode, label: focused.getAttribute('aria-label')};
  });
  assert.deepEqual(input, {id: 'keys', inputMode: 'decimal', label: texts.prompts[0].trim()});

  // A slip, erased with the on-screen Backspace.
  await page.keyboard.insertText('8');
  await waitForLogEnding(page, texts.prompts[0] + '8');
  await page.keyboard.press('Backspace');
  await waitForLogEnding(page, texts.prompts[0]);
  for (const entry of texts.exampleEntries.slice(0, -1))
    await typeOnScreen(page, entry);
  await waitForLogEnding(page, texts.prompts[8]);
  const shown = await layout(page);
  assert.ok(shown.promptLines > 1, 'the longest prompt does not wrap on a phone');
  assert.equal(shown.scrollsSideways, false, 'the page scrolls sideways on a phone');
  assert.ok(shown.fontPixels >= 14, `the console's font is ${shown.fontPixels} px on a phone`);

  // The last entry with the page's own Enter key, which some phones'
  // decimal keyboards lack; the input keeps the focus, so the keyboard
  // stays open.
  await page.keyboard.insertText(texts.exampleEntries[8]);
  await page.locator('#enter').tap();
  await waitForLogEqual(page, texts.exampleScreen());
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');

  await page.locator('[role="log"]').tap();
  await waitForLogEqual(page, texts.exampleScreen() + betweenRuns + texts.heading + texts.prompts[0]);
  assert.deepEqual(problems, []);
  await context.close();
});

test('on a phone, a tap that ends a selection is no key: the wait goes on', async () => {
  const {page, context, problems} = await openPage(browser(), {contextOptions: phone});
  await reachTheWait(page);
  const screen = await page.locator('#screen').textContent();
  // A figure selected, as a long press selects it.
  await page.evaluate((label) => {
    const walker = document.createTreeWalker(document.getElementById('console'), NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      const at = text.data.indexOf(label);
      if (at >= 0)
        window.getSelection().setBaseAndExtent(text, at + label.length, text, at + label.length + 2);
    }
  }, texts.garrisonLabel);
  assert.equal(await page.evaluate(() => String(window.getSelection())), '15');
  await page.locator('[role="log"]').tap();
  assert.equal(await page.evaluate(() => String(window.getSelection())), '', 'the tap did not end the selection');
  // Still the wait: the 7 is its key, and the next city starts with
  // nothing typed.
  await page.keyboard.insertText('7');
  await waitForLogEqual(page, screen + betweenRuns + texts.heading + texts.prompts[0]);
  assert.deepEqual(problems, []);
  await context.close();
});

// Whether the hint shows, and whether the cursor is drawn hollow (its
// background transparent).
const beforeTyping = (page) => page.evaluate(() => ({
  hint: document.getElementById('hint').getClientRects().length > 0 &&
        document.getElementById('hint').textContent,
  hollowCursor: getComputedStyle(document.getElementById('cursor')).backgroundColor === 'rgba(0, 0, 0, 0)',
}));

test('on a phone, a hint and a hollow cursor until a tap opens the keyboard; a solid cursor and no hint after',
     async () => {
  const {page, context, problems} = await openPage(browser(), {contextOptions: phone});
  await waitForLogEnding(page, texts.prompts[0]);
  assert.deepEqual(await beforeTyping(page), {hint: 'Tap here to type.', hollowCursor: true});
  await page.locator('[role="log"]').tap();
  assert.deepEqual(await beforeTyping(page), {hint: false, hollowCursor: false});
  assert.deepEqual(problems, []);
  await context.close();
});

test('on a phone, the input lies under the line being typed, at least 24 px each way, for a long press\'s Paste',
     async () => {
  const {page, context, problems} = await openPage(browser(), {contextOptions: phone});
  await waitForLogEnding(page, texts.prompts[0]);
  await page.locator('[role="log"]').tap();
  for (const typed of ['', '300', '1'.repeat(30)]) { // none, a few digits, a line that wraps
    await page.keyboard.press('Control+U');
    await page.keyboard.insertText(typed);
    await waitForLogEnding(page, typed);
    const placed = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
      const input = document.getElementById('keys').getBoundingClientRect();
      // What a long press on the cursor, or on the typed text's last
      // character, would land on.
      const points = [document.getElementById('cursor').getBoundingClientRect()];
      const typedRects = [...document.getElementById('line').getClientRects()].filter((r) => r.width > 0);
      if (typedRects.length > 0) {
        const last = typedRects[typedRects.length - 1];
        points.push({left: last.right - 4, right: last.right - 2, top: last.top, bottom: last.bottom});
      }
      resolve({
        width: input.width >= 24, height: input.height >= 24,
        landsOnInput: points.map((r) => document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2).id),
      });
    })));
    assert.deepEqual(placed, {width: true, height: true, landsOnInput: typed === '' ? ['keys'] : ['keys', 'keys']},
                     `with ${JSON.stringify(typed)} typed`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('on a desktop, the console is at least 80 columns wide and in a monospace font', async () => {
  const {page, context, problems} = await openPage(browser(), {contextOptions: desktop});
  await waitForLogEnding(page, texts.prompts[0]);
  for (const entry of texts.exampleEntries) {
    await page.keyboard.type(entry);
    await page.keyboard.press('Enter');
  }
  await waitForLogEqual(page, texts.exampleScreen());
  const shown = await layout(page);
  assert.equal(shown.promptLines, 1, 'the longest prompt wraps on a desktop');
  assert.equal(shown.scrollsSideways, false);
  assert.match(shown.fontFamily, /monospace/);
  assert.equal(await page.locator('#enter').isVisible(), false, 'the touch screens\' Enter key shows on a desktop');
  const columns = await page.evaluate(() => {
    const log = document.querySelector('[role="log"]');
    const probe = document.createElement('span');
    probe.textContent = '0'.repeat(10);
    document.body.appendChild(probe);
    probe.style.font = getComputedStyle(log).font;
    const width = probe.getBoundingClientRect().width / 10;
    probe.remove();
    // The log runs inline in the screen, the block that sets the width.
    return document.getElementById('screen').clientWidth / width;
  });
  assert.ok(columns >= 80, `the console is ${columns} columns wide`);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the console is dark or light as the system prefers', async () => {
  const colours = {};
  for (const colorScheme of ['light', 'dark']) {
    const {page, context, problems} = await openPage(browser(), {contextOptions: {colorScheme}});
    await waitForLogEnding(page, texts.prompts[0]);
    colours[colorScheme] = await page.evaluate(() => {
      const luminance = (colour) => colour.match(/\d+/g).slice(0, 3).reduce((sum, part) => sum + Number(part), 0);
      return {
        background: luminance(getComputedStyle(document.body).backgroundColor),
        text: luminance(getComputedStyle(document.querySelector('[role="log"]')).color),
      };
    });
    assert.deepEqual(problems, []);
    await context.close();
  }
  assert.ok(colours.light.background > colours.light.text, 'light: the text is not darker than the background');
  assert.ok(colours.dark.background < colours.dark.text, 'dark: the text is not lighter than the background');
});
