// What the screen reader's tests do on the desktop session that
// desktop_session.py runs them in (DISPLAY, the session bus, the AT-SPI
// bus): keys pressed with xdotool as a keyboard presses them, the
// browser's window given the keyboard focus, and the helper programs
// started and stopped.
'use strict';

const { execFile, spawn } = require('node:child_process');
const readline = require('node:readline');

// How long a start or an answer may take: far more than it needs on a
// loaded machine (Firefox takes seconds to show its first window).
const desktopDeadline = 30000;
// How long a helper may take to end once told to.
const stopGrace = 5000;

// Runs xdotool with `args`; resolves to what it printed, fails on an error
// or after the deadline (when the child is ended, as --sync waits with none
// of its own).
function xdotool(...args) {
  return new Promise((resolve, reject) => {
    execFile(process.env.VEXLAR_XDOTOOL || 'xdotool', args, {timeout: desktopDeadline, killSignal: 'SIGKILL'},
             (error, stdout, stderr) => {
               if (error)
                 reject(new Error(`xdotool ${args.join(' ')} failed: ${error.message} ${stderr}`));
               else
                 resolve(stdout);
             });
  });
}

// Gives the keyboard focus to the browser's first visible window, once
// there is one (by its class, as it may have no title yet; xdotool's match
// ignores case). The display has no window manager, so the focus is set on
// the window itself.
async function focusBrowserWindow() {
  const end = Date.now() + desktopDeadline;
  for (;;) {
    try {
      const windows = await xdotool('search', '--sync', '--onlyvisible', '--class', 'chromium|firefox');
      await xdotool('windowfocus', '--sync', windows.split('\n')[0]);
      return;
    } catch (error) {
      // A window that the browser destroyed while xdotool looked at it
      // ends xdotool with BadWindow: the search is asked again.
      if (!/BadWindow/.test(error.message) || Date.now() > end)
        throw error;
    }
  }
}

// Types `keys` on the keyboard: "\n" is Enter, the rest characters, each a
// key press of its own.
async function typeOnKeyboard(keys) {
  for (const part of keys.split(/(\n)/)) {
    if (part === '\n')
      await xdotool('key', 'Return');
    else if (part !== '')
      await xdotool('type', '--delay', '20', part);
  }
}

// A helper program of the test: {process, output(), stop()}. Its standard
// input is a pipe with `input` (the test may end it), else none: Orca
// started with one it never reads sometimes never speaks. Each line of its
// standard output goes to onLine where given; the rest of what it writes is
// kept for a failure's message, output(). stop() ends it, if it still
// runs (killing it after a grace), and resolves once it has ended; it never
// signals a reaped process.
function startHelper(command, args, {input = false, onLine = null, env = process.env} = {}) {
  const child = spawn(command, args, {stdio: [input ? 'pipe' : 'ignore', 'pipe', 'pipe'], env});
  let output = '';
  const keep = (chunk) => { output += chunk; };
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', keep);
  if (onLine) {
    readline.createInterface({input: child.stdout}).on('line', onLine);
  } else {
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', keep);
  }
  const ended = new Promise((resolve) => {
    child.once('exit', resolve);
    child.once('error', (error) => { output += `${command} could not start: ${error.message}\n`; resolve(); });
  });
  return {
    process: child,
    output: () => output,
    async stop() {
      const running = () => child.exitCode === null && child.signalCode === null && child.pid !== undefined;
      if (running())
        child.kill('SIGTERM');
      // Orca asks the applications on the bus for things as it quits, and a
      // browser that went away can leave it waiting.
      const timer = setTimeout(() => running() && child.kill('SIGKILL'), stopGrace);
      await ended;
      clearTimeout(timer);
    },
  };
}

// Resolves with `promise`, or fails once the deadline has passed first: for
// the steps that a browser that died would leave waiting for ever (closing
// it), so that a test says what went wrong rather than running out of time.
function withinDeadline(promise, what) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not finish within ${desktopDeadline} ms`)),
                       desktopDeadline);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// A test's end: closes the browser, then runs each of `stops` in turn,
// whatever came before.
async function closeAll(browser, ...stops) {
  try {
    await withinDeadline(browser.close(), 'closing the browser');
  } finally {
    for (const stop of stops)
      await stop();
  }
}

module.exports = {
  desktopDeadline, focusBrowserWindow, typeOnKeyboard, startHelper, closeAll,
};
