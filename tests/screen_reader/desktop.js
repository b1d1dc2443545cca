// What the screen reader's tests do on the desktop session that
// desktop_session.py runs them in (DISPLAY, the session bus, the AT-SPI
// bus): keys pressed with xdotool as a keyboard presses them, the
// browser's window given the keyboard focus, and the helper programs
// started and stopped.
'use strict';

const { execFile, spawn } = require('node:child_process');

// How long a start or an answer may take: far more than it needs on a
// loaded machine (Firefox takes seconds to show its first window).
const desktopDeadline = 30000;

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

// Gives the keyboard focus to the first visible window whose title holds
// `title`, once there is one. The display has no window manager, so the
// focus is set on the window itself.
async function focusWindow(title) {
  const windows = await xdotool('search', '--sync', '--onlyvisible', '--name', title);
  const window = windows.split('\n')[0];
  await xdotool('windowfocus', '--sync', window);
  return window;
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

// A helper program of the test, its output kept for a failure's message:
// {process, output(), stop()}. stop() ends it, if it still runs, and
// resolves once it has ended; it never signals a process that was reaped.
function startHelper(command, args, options = {}) {
  const child = spawn(command, args, {stdio: ['pipe', 'pipe', 'pipe'], ...options});
  let output = '';
  child.stdout.setEncoding('utf8');
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => { output += chunk; });
  const ended = new Promise((resolve) => {
    child.once('exit', resolve);
    child.once('error', (error) => { output += `${command} could not start: ${error.message}\n`; resolve(); });
  });
  return {
    process: child,
    output: () => output,
    async stop() {
      if (child.exitCode === null && child.signalCode === null && child.pid !== undefined)
        child.kill('SIGTERM');
      await ended;
    },
  };
}

module.exports = { desktopDeadline, xdotool, focusWindow, typeOnKeyboard, startHelper };
