// Writes the program's first screen into its page, so that the console can
// draw it at once, before the program has started:
//   node web/capture_first_screen.js PAGE
// PAGE is the page as em++ linked it, its scripts not yet joined. The
// program's own script (the one before the <!--join--> mark) runs here, in node,
// over a stand-in of the page's console (what src/io/*_web.cpp and
// src/keyboard/key_wait_web.cpp ask of Module.terminal), and is stopped at
// its first read: what it wrote until then, the banner and the first
// prompt, replaces the empty first screen in the script that draws it
// (web/page/first_screen.js). The program writes the same bytes on every
// run, so two builds give the same page.
'use strict';

const fs = require('node:fs');
const vm = require('node:vm');

// How long the program may take to reach its first read.
const deadline = 10000;

// The console's empty first screen, which the capture fills in.
const emptyFirstScreen = "var firstScreen = '';";

// The program's script in the linked page: the script element that ends
// where web/vexlar-calc.html marks it to be joined to the runs' script.
function programScript(page) {
  const end = page.indexOf('</script>\n<!--join--><script>');
  const begin = page.lastIndexOf('<script>', end);
  const script = begin < 0 || end < 0 ? '' : page.slice(begin + '<script>'.length, end);
  if (!/^\s*var createVexlarCalc = /.test(script))
    throw new Error('the page has no program\'s script (createVexlarCalc) before "</script>\n<!--join-->"');
  return script;
}

// Runs the program's script over a stand-in console until the program
// first reads (an entry, or a key of the closing wait) or ends; resolves to
// the text it wrote till then, decoded as the console decodes it.
function captureFirstScreen(script) {
  return new Promise((resolve, reject) => {
    const decoder = new TextDecoder();
    let text = '';
    let done = false;
    const timer = setTimeout(() => finish(new Error(`the program did not read within ${deadline} ms`)), deadline);
    function finish(error) {
      if (done)
        return;
      done = true;
      clearTimeout(timer);
      if (error)
        reject(error);
      else
        resolve(text);
    }
    const never = () => new Promise(() => {});
    const terminal = {
      show(bytes) { text += decoder.decode(bytes, {stream: true}); },
      readInput() { finish(); return never(); },
      beginKeyWait() { finish(); },
      nextKey: never,
      endKeyWait() {},
    };
    // The browser's globals that the program's script uses; no document,
    // so it takes no address of its own from one.
    const context = vm.createContext({atob, console, TextDecoder, setTimeout, clearTimeout});
    const createProgram = vm.runInContext(`${script}\ncreateVexlarCalc`, context, {filename: 'program.js'});
    Promise.resolve(createProgram({terminal, onAbort: (what) => finish(new Error(`the program aborted: ${what}`))}))
      .then((program) => program.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true}))
      .then(() => finish(), finish);
  });
}

// `page` with `text` as its console's first screen: a string literal that
// ends no script element and opens no comment in it, in ASCII as the rest
// of the page is (tests/browser/first_screen.test.js).
function withFirstScreen(page, text) {
  const at = page.indexOf(emptyFirstScreen);
  if (at < 0 || page.indexOf(emptyFirstScreen, at + 1) >= 0)
    throw new Error(`the page must hold "${emptyFirstScreen}" once (web/page/first_screen.js)`);
  const literal = JSON.stringify(text).replace(/[<\u0080-\uffff]/g,
                                              (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
  return page.slice(0, at) + `var firstScreen = ${literal};` + page.slice(at + emptyFirstScreen.length);
}

module.exports = {captureFirstScreen, programScript, withFirstScreen};

if (require.main === module) {
  const [pagePath] = process.argv.slice(2);
  if (!pagePath) {
    console.error('usage: node capture_first_screen.js PAGE');
    process.exit(2);
  }
  const page = fs.readFileSync(pagePath, 'utf8');
  captureFirstScreen(programScript(page)).then((text) => {
    if (text === '')
      throw new Error('the program wrote nothing before its first read');
    fs.writeFileSync(pagePath, withFirstScreen(page, text));
  }).catch((error) => {
    console.error(`${pagePath}: no first screen captured: ${error.message}`);
    process.exit(1);
  });
}
