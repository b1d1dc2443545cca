// The page needs nothing but itself: opened from a file and served by a
// static server on 127.0.0.1, it asks for nothing but the page and data: or
// blob: URLs (any other request is refused and fails the test), and it
// writes no console error or warning, through a whole run and the start of
// the next.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const {
  betweenRuns, launchBrowser, openPage, pageUrl, servePage, texts, typeKeys, waitForLogEqual,
} = require('./page_driver');

let browser;
let server;
before(async () => {
  browser = await launchBrowser();
  server = await servePage();
});
after(async () => {
  await browser.close();
  await server.close();
});

async function runOnce(url) {
  const {page, context, requests, problems} = await openPage(browser, {url});
  await waitForLogEqual(page, texts.heading + texts.prompts[0]);
  await typeKeys(page, texts.exampleEntries.join('\n') + '\n');
  await waitForLogEqual(page, texts.exampleScreen());
  await page.keyboard.press('Enter');
  await waitForLogEqual(page, texts.exampleScreen() + betweenRuns + texts.heading + texts.prompts[0]);
  assert.deepEqual(problems, []);
  const elsewhere = requests.filter((wanted) => wanted !== url && !/^(data|blob):/.test(wanted));
  assert.deepEqual(elsewhere, []);
  assert.ok(requests.includes(url), 'the page itself was not seen requested');
  await context.close();
}

test('from a file', () => runOnce(pageUrl));

test('from a static server on 127.0.0.1', () => runOnce(server.url));
