// Reading the page: at 320 px wide (a small phone, or a desktop at 400 %
// zoom) lines wrap at blanks and no word of the program's texts is cut;
// the text and the page's keys follow the browser's default font size;
// the cursor shows in forced colours (a high-contrast theme); the page's
// keys show the focus by a ring that stands out from them and the page; a
// paste is cancelled only where the page takes it itself; the page
// describes itself to search engines. In chromium alone: the font sizes
// are set through its DevTools protocol (Page.setFontSizes), which the
// other engines' drivers have no counterpart of.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const {
  openPage, phoneProfile, suiteBrowser, texts, typeKeys, waitForLogEnding,
} = require('./page_driver');

const browser = suiteBrowser();

test('at 320 px wide, lines wrap at blanks: no word of the texts is cut', async () => {
  const {page, context, problems} = await openPage(browser(), {contextOptions: {viewport: {width: 320, height: 640}}});
  await waitForLogEnding(page, texts.prompts[0]);
  await typeKeys(page, texts.exampleEntries.join('\n') + '\n');
  await waitForLogEnding(page, texts.closingPrompt);
  // Every word of the screen whose line boxes are on more than one line,
  // unless it alone is wider than the screen.
  const cut = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    const width = screen.clientWidth;
    const walker = document.createTreeWalker(screen, NodeFilter.SHOW_TEXT);
    const words = [];
    let wrapped = 0; // texts on more than one line: the test has something to look at
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      const whole = document.createRange();
      whole.selectNodeContents(text);
      if (new Set([...whole.getClientRects()].map((rect) => Math.round(rect.bottom))).size > 1)
        ++wrapped;
      for (const word of text.data.matchAll(/\S+/g)) {
        const range = document.createRange();
        range.setStart(text, word.index);
        range.setEnd(text, word.index + word[0].length);
        const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.bottom)));
        if (lines.size > 1 && range.getBoundingClientRect().width < width)
          words.push(word[0]);
      }
    }
    return {words, wrapped};
  });
  assert.deepEqual(cut.words, []);
  assert.ok(cut.wrapped >= 3, `${cut.wrapped} texts wrap at 320 px: too few to show anything`);
  assert.deepEqual(problems, []);
  await context.close();
});

// Whether the cursor changes what the screen shows where it is: a picture
// of its box with the cursor and one without.
async function cursorShows(page) {
  const box = await page.locator('#cursor').boundingBox();
  const clip = {x: box.x - 2, y: box.y - 2, width: box.width + 4, height: box.height + 4};
  const shown = await page.screenshot({clip});
  await page.evaluate(() => { document.getElementById('cursor').style.visibility = 'hidden'; });
  const hidden = await page.screenshot({clip});
  await page.evaluate(() => { document.getElementById('cursor').style.visibility = ''; });
  return !shown.equals(hidden);
}

// The browser's default font size (its settings' "font size"), as a
// player sets it, with each case's width and touch, and the console's, the
// input's and the page's keys' (New, − and Enter) text sizes that the page
// then has, in CSS pixels. Up to 40 of the default's ems wide, the
// console's text is 15/16 of it.
const fontSizes = [
  {name: 'the usual 16 px on a desktop', standard: 16, contextOptions: {viewport: {width: 1280, height: 800}},
   console: 16, input: 16, keys: [16]},
  {name: '28 px on a desktop', standard: 28, contextOptions: {viewport: {width: 1280, height: 800}},
   console: 28, input: 28, keys: [28]},
  {name: 'the usual 16 px on a 320 px phone', standard: 16,
   contextOptions: {...phoneProfile, viewport: {width: 320, height: 640}}, console: 15, input: 16,
   keys: [16, 16, 16]},
  {name: '28 px on a 320 px phone', standard: 28,
   contextOptions: {...phoneProfile, viewport: {width: 320, height: 640}}, console: 26.25, input: 28,
   keys: [28, 28, 28]},
];
for (const size of fontSizes) {
  test(`the text follows the browser's default font size, with no sideways scrolling and the page's keys in sight: ${size.name}`, async () => {
    const {page, context, problems} = await openPage(browser(), {contextOptions: size.contextOptions});
    const session = await context.newCDPSession(page);
    await session.send('Page.setFontSizes', {fontSizes: {standard: size.standard, fixed: size.standard}});
    await waitForLogEnding(page, texts.prompts[0]);
    // At a prompt, where all the page's keys show.
    await typeKeys(page, texts.exampleEntries[0]);
    await waitForLogEnding(page, texts.prompts[0] + texts.exampleEntries[0]);
    const keys = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
      const shownKeys = [...document.querySelectorAll('#touch-keys button')]
        .filter((key) => key.getClientRects().length > 0);
      resolve({
        outOfSight: shownKeys
          .filter((key) => key.getBoundingClientRect().left < 0 || key.getBoundingClientRect().right > innerWidth)
          .map((key) => key.id),
        fontSizes: shownKeys.map((key) => parseFloat(getComputedStyle(key).fontSize)),
      });
    })));
    assert.deepEqual(keys, {outOfSight: [], fontSizes: size.keys}, 'the page\'s keys in sight, at the text\'s size');
    await typeKeys(page, '\n' + texts.exampleEntries.slice(1).join('\n') + '\n');
    await waitForLogEnding(page, texts.closingPrompt);
    const shown = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
      const scroller = document.scrollingElement;
      resolve({
        console: parseFloat(getComputedStyle(document.getElementById('console')).fontSize),
        input: parseFloat(getComputedStyle(document.getElementById('keys')).fontSize),
        scrollsSideways: scroller.scrollWidth > scroller.clientWidth,
      });
    })));
    assert.deepEqual(shown, {console: size.console, input: size.input, scrollsSideways: false});
    assert.deepEqual(problems, []);
    await context.close();
  });
}

// The contrast ratio of two CSS colours, rgb() or rgba() with no
// transparency, as WCAG defines it.
function contrast(first, second) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((part) => {
      const c = Number(part) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

for (const [name, contextOptions] of [['light', {colorScheme: 'light'}], ['dark', {colorScheme: 'dark'}],
                                      ['forced colours', {forcedColors: 'active'}]]) {
  test(`${name}: a page's key focused by Tab shows a ring 2 px or wider, at 3:1 against the key and the page`,
       async () => {
    const {page, context, problems} = await openPage(browser(), {contextOptions: {...phoneProfile, ...contextOptions}});
    await waitForLogEnding(page, texts.prompts[0]);
    await page.keyboard.press('Tab');
    const ring = await page.evaluate(() => {
      const key = document.activeElement;
      const style = getComputedStyle(key);
      return {
        key: key.closest('#touch-keys') ? 'a page\'s key' : key.id,
        width: style.outlineStyle === 'none' ? 0 : parseFloat(style.outlineWidth),
        colour: style.outlineColor,
        face: style.backgroundColor,
        page: getComputedStyle(document.body).backgroundColor,
      };
    });
    assert.equal(ring.key, 'a page\'s key');
    assert.ok(ring.width >= 2, `the ring is ${ring.width} px wide`);
    assert.ok(contrast(ring.colour, ring.face) >= 3, `the ring ${ring.colour} on the key ${ring.face}`);
    assert.ok(contrast(ring.colour, ring.page) >= 3, `the ring ${ring.colour} on the page ${ring.page}`);
    assert.deepEqual(problems, []);
    await context.close();
  });
}

test('in forced colours the cursor shows, with the focus and without', async () => {
  for (const colorScheme of ['light', 'dark']) {
    const {page, context, problems} = await openPage(browser(), {contextOptions: {forcedColors: 'active', colorScheme}});
    await waitForLogEnding(page, texts.prompts[0]);
    assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true);
    await page.waitForFunction(() => document.getElementById('terminal').classList.contains('focused'));
    assert.ok(await cursorShows(page), `${colorScheme}: the cursor does not show with the focus`);
    await page.evaluate(() => document.activeElement.blur());
    await page.waitForFunction(() => !document.getElementById('terminal').classList.contains('focused'));
    assert.ok(await cursorShows(page), `${colorScheme}: the cursor does not show without the focus`);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

// Dispatches a paste of `text` on the input, as the browser does before
// its own paste, and says whether the page cancelled it.
function pasteCancelled(page, text) {
  return page.evaluate((text) => {
    const data = new DataTransfer();
    if (text !== null)
      data.setData('text/plain', text);
    const paste = new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true});
    document.getElementById('keys').dispatchEvent(paste);
    return paste.defaultPrevented;
  }, text);
}

test('a paste is cancelled only where the page takes it itself', async () => {
  const {page, context, problems} = await openPage(browser());
  await waitForLogEnding(page, texts.prompts[0]);
  // The input's own: nothing, and an entry without line ends (its input
  // event shows it).
  assert.equal(await pasteCancelled(page, null), false, 'an empty paste at a prompt');
  assert.equal(await pasteCancelled(page, ''), false, 'an empty paste at a prompt');
  assert.equal(await pasteCancelled(page, '0,25'), false, 'an entry pasted at a prompt');
  // Line ends, which the input would drop, and a key during the wait.
  assert.equal(await pasteCancelled(page, texts.exampleEntries.join('\n') + '\n'), true, 'lines pasted at a prompt');
  await waitForLogEnding(page, texts.closingPrompt);
  assert.equal(await pasteCancelled(page, ''), false, 'an empty paste during the wait');
  assert.equal(await pasteCancelled(page, 'q'), true, 'a key pasted during the wait');
  await waitForLogEnding(page, texts.heading + texts.prompts[0]);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the page has a description', async () => {
  const {page, context, problems} = await openPage(browser());
  const description = await page.evaluate(() => {
    const meta = document.querySelector('meta[name="description"]');
    return meta ? meta.content : null;
  });
  assert.match(String(description), /calculator/i);
  assert.deepEqual(problems, []);
  await context.close();
});
