// Opening the calculator's page in Debian's chromium, headless, driven by
// playwright-core, for the browser tests and the page's measurements.
// CTest (tests/CMakeLists.txt) and bench/run.sh say where things are:
//   VEXLAR_WEB_PAGE    the page, build/web/vexlar-calc.html
//   VEXLAR_CHROMIUM    the browser, /usr/bin/chromium unless told otherwise
//   VEXLAR_DIALOGUE_TEXTS  the calculator's texts, build/tests/dialogue-texts.json
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

const pagePath = process.env.VEXLAR_WEB_PAGE;
if (!pagePath || !fs.existsSync(pagePath))
  throw new Error(`VEXLAR_WEB_PAGE (${pagePath}) names no page: make web builds it`);
const pageUrl = pathToFileURL(pagePath).href;

// How long the page may take for anything the tests wait on: far more than
// it needs, so that a loaded machine does not fail a test.
const deadline = 15000;

// The calculator's fixed texts and the worked example's entries, as the
// test build's dialogue_texts_export wrote them from
// tests/support/dialogue_texts.h.
const textsPath = process.env.VEXLAR_DIALOGUE_TEXTS;
if (!textsPath || !fs.existsSync(textsPath))
  throw new Error(`VEXLAR_DIALOGUE_TEXTS (${textsPath}) names no file: the test build writes dialogue-texts.json`);
const texts = {
  ...JSON.parse(fs.readFileSync(textsPath, 'utf8')),
  // The two figure lines and the closing prompt.
  figures(requiredGarrison, percent) {
    return `${this.garrisonLabel}${requiredGarrison}\n${this.percentLabel}${percent}%\n${this.closingPrompt}`;
  },
  // The screen of the worked example typed line by line.
  exampleScreen() {
    return this.heading + this.prompts.map((p, i) => p + this.exampleEntries[i] + '\n').join('') +
           this.figures('15', '14.999');
  },
};
// Between runs the page starts the next banner below an empty line.
const betweenRuns = '\n\n';

// Chromium as the tests run it: headless, with no sandbox when run as root
// (it refuses to start otherwise), and with every service of its own that
// would go to the network turned off. playwright gives it a new, empty
// profile folder each time. With `desktop`, it opens its windows on the X
// display of DISPLAY instead and gives its accessibility tree to the AT-SPI
// bus of the session, as for a screen reader.
async function launchBrowser({desktop = false} = {}) {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-default-apps', '--disable-extensions'];
  if (process.getuid && process.getuid() === 0)
    args.push('--no-sandbox');
  if (desktop)
    args.push('--force-renderer-accessibility');
  return chromium.launch({
    executablePath: process.env.VEXLAR_CHROMIUM || '/usr/bin/chromium',
    headless: !desktop,
    args,
  });
}

// A static server of the page on 127.0.0.1, on a port the system picks,
// answering with `headers` besides its type, the page's text as
// `rewrite(text)` makes it (as it is by default), and `files` beside it
// ({'/name': {type, body}}): {url, requested, close(), release()},
// `requested` the paths asked for. With `held`, it answers no request till
// release() is called; with `holdFrom` (a text in the page), it sends the
// page up to that text at once and the rest at release(), as a slow network
// delivers it.
async function servePage({headers = {}, rewrite = (text) => text, files = {}, held = false, holdFrom = null} = {}) {
  const body = rewrite(fs.readFileSync(pagePath, 'utf8'));
  const heldAt = holdFrom === null ? body.length : body.indexOf(holdFrom);
  if (heldAt < 0)
    throw new Error(`the page holds no ${JSON.stringify(holdFrom)} to hold its rest from`);
  const requested = [];
  let release = () => {};
  const released = held || holdFrom !== null ? new Promise((resolve) => { release = resolve; }) : Promise.resolve();
  const server = http.createServer(async (request, response) => {
    requested.push(request.url);
    if (held)
      await released;
    if (request.url === '/vexlar-calc.html') {
      response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8', ...headers});
      response.write(body.slice(0, heldAt));
      await released;
      response.end(body.slice(heldAt));
    } else if (Object.hasOwn(files, request.url)) {
      response.writeHead(200, {'Content-Type': files[request.url].type});
      response.end(files[request.url].body);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/vexlar-calc.html`,
    requested,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
    release,
  };
}

// The page's text with `script` (a function's source, called) as its first
// script, before its policy, which governs only what follows it: how a
// driver with no way to run a script ahead of the page's own (classic
// WebDriver) has one run there.
function withFirstScript(page, script) {
  const charset = '<meta charset="utf-8">\n';
  if (!page.includes(charset))
    throw new Error('the page has no <meta charset="utf-8"> to put a script after');
  return page.replace(charset, `${charset}<script>(${script})();</script>\n`);
}

// Opens the page at `url` (the file by default) in a new browser context
// with `contextOptions` (a phone's, say), running `initScript` (a function,
// or {content} with its source) in it before the page's own scripts if one
// is given; it returns once the page has loaded, or with `atCommit` once the
// navigation is under way. Every request the page makes is
// recorded, and any but for the page itself and data: or blob: URLs is
// refused; so is every console error and uncaught exception. Returns
// {page, context, requests, problems}.
async function openPage(browser, {url = pageUrl, contextOptions = {}, initScript = null, atCommit = false} = {}) {
  const context = await browser.newContext(contextOptions);
  if (initScript)
    await context.addInitScript(initScript);
  const requests = [];
  const problems = [];
  await context.route('**/*', (route) => {
    const wanted = route.request().url();
    if (wanted === url || /^(data|blob):/.test(wanted))
      return route.continue();
    problems.push(`request refused: ${wanted}`);
    return route.abort();
  });
  const page = await context.newPage();
  page.on('request', (request) => requests.push(request.url()));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning')
      problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  await page.goto(url, {waitUntil: atCommit ? 'commit' : 'load'});
  return {page, context, requests, problems};
}

// Everything the console shows: the text of the role="log" element (what
// the program wrote and the lines handed to it) and of the line being typed
// after it, both in the #screen element.
const screenSelector = '#screen';
function logText(page) {
  return page.locator(screenSelector).textContent();
}

// Waits until the console's text is `text` (how: 'equal'), ends with it
// ('ending') or holds it ('holding'); fails, showing the text, after the
// deadline.
async function waitForLog(page, how, text) {
  try {
    await page.waitForFunction(([how, text, screenSelector]) => {
      const shown = document.querySelector(screenSelector).textContent;
      return how === 'equal' ? shown === text : how === 'ending' ? shown.endsWith(text) : shown.includes(text);
    }, [how, text, screenSelector], {timeout: deadline, polling: 'raf'});
  } catch (error) {
    assert.fail(`the console did not show ${how} ${JSON.stringify(text)} within ${deadline} ms; it shows:\n` +
                JSON.stringify(await logText(page)));
  }
}

const waitForLogEqual = (page, text) => waitForLog(page, 'equal', text);
const waitForLogEnding = (page, text) => waitForLog(page, 'ending', text);

// Types `keys` as key presses: "\n" is Enter, "\u0004" Ctrl+D, the rest
// characters.
async function typeKeys(page, keys) {
  for (const part of keys.split(/(\n|\u0004)/)) {
    if (part === '\n')
      await page.keyboard.press('Enter');
    else if (part === '\u0004')
      await page.keyboard.press('Control+D');
    else if (part !== '')
      await page.keyboard.type(part);
  }
}

// Answers the nine prompts with the worked example's entries on one line
// and waits for the closing wait.
async function reachTheWait(page) {
  await waitForLogEnding(page, texts.prompts[0]);
  await typeKeys(page, texts.exampleEntries.join(' ') + '\n');
  await waitForLogEnding(page, texts.closingPrompt);
}

// One browser for all the tests of the suite that calls this at its top
// level: launched before its first test, closed after its last. Returns a
// function that gives that browser.
function suiteBrowser() {
  const { after, before } = require('node:test');
  let browser;
  before(async () => { browser = await launchBrowser(); });
  after(async () => { await browser.close(); });
  return () => browser;
}

// A phone's screen and touch, as the phone suites open the page on.
const phoneProfile = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

module.exports = {
  pageUrl, deadline, texts, betweenRuns, launchBrowser, suiteBrowser, phoneProfile, servePage, withFirstScript,
  openPage, logText,
  waitForLog, waitForLogEqual, waitForLogEnding, typeKeys, reachTheWait,
};
