// Reading the page: at 320 px wide (a small phone, or a desktop at 400 %
// zoom) lines wrap at blanks and no word of the program's texts is cut;
// the cursor shows in forced colours (a high-contrast theme); a paste is
// cancelled only where the page takes it itself; the page describes
// itself to search engines.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const {
  openPage, suiteBrowser, texts, typeKeys, waitForLogEnding,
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
