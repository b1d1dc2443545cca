// Takes the site manifest's screenshots of the page: the worked example
// typed in and its figures shown, on a phone (narrow) and on a wide screen,
// at the sizes web/site/manifest.webmanifest gives them, as
// FOLDER/narrow.png and FOLDER/wide.png. `make screenshots` runs it, in the
// tests' chromium, and the repository keeps the pictures, so that
// `make site` needs no browser:
//   VEXLAR_WEB_PAGE=build/web/vexlar-calc.html VEXLAR_DIALOGUE_TEXTS=... \
//   NODE_PATH=build/browser-tests/node_modules node web/site/take_screenshots.js web/site/screenshots
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { launchBrowser, openPage, phoneProfile, texts, typeKeys, waitForLogEqual } =
  require('../../tests/browser/page_driver');

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node take_screenshots.js FOLDER');
  process.exit(2);
}
const manifest = JSON.parse(fs.readFileSync(path.join(__dirname, 'manifest.webmanifest'), 'utf8'));
// How each form factor is shown: a phone's touch screen at twice the
// pixels, or a desktop's window.
const devices = {
  narrow: {...phoneProfile, deviceScaleFactor: 2},
  wide: {deviceScaleFactor: 1},
};

(async () => {
  const browser = await launchBrowser();
  try {
    fs.mkdirSync(folder, {recursive: true});
    for (const {sizes, form_factor: form} of manifest.screenshots) {
      const device = devices[form];
      const [width, height] = sizes.split('x').map((n) => Number(n) / device.deviceScaleFactor);
      const {page, context, problems} = await openPage(browser, {
        contextOptions: {...device, viewport: {width, height}, colorScheme: 'light', reducedMotion: 'reduce'},
      });
      await waitForLogEqual(page, texts.heading + texts.prompts[0]);
      await typeKeys(page, texts.exampleEntries.join('\n') + '\n');
      await waitForLogEqual(page, texts.exampleScreen());
      if (problems.length > 0)
        throw new Error(`the page showed problems: ${problems.join('; ')}`);
      await page.screenshot({path: path.join(folder, `${form}.png`)});
      await context.close();
    }
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
