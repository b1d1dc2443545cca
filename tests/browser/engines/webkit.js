// WebKit behind the engines' interface (index.js): Debian's WebKitGTK, its
// MiniBrowser driven by WebKitWebDriver (package webkit2gtk-driver) over
// classic WebDriver, with webdriver, the protocol client of webdriverio,
// connected to the driver that this module starts (so it starts and
// downloads no driver of its own). MiniBrowser has no headless mode: it
// runs on an Xvfb display that this module starts for the browser and stops
// with it. VEXLAR_WEBKIT_DRIVER, VEXLAR_MINIBROWSER and VEXLAR_XVFB name the
// programs.
//
// Classic WebDriver shows neither the page's requests nor its console, so
// every http and https request goes through a proxy of this module, which
// records it, passes those for 127.0.0.1 on (the tests' own server) and
// refuses the rest. No file: request and no console message is seen. Nor
// can it run a script in a page before the page's own: for that, the page
// is served with the script put in first.
'use strict';

const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const http = require('node:http');
const net = require('node:net');
// webdriver's loggers say each step at 'info' unless told otherwise when
// they are made: warnings and errors are enough in a test's output.
process.env.WDIO_LOG_LEVEL = process.env.WDIO_LOG_LEVEL || 'warn';
// The CommonJS face of the package: its class, whose newSession loads the rest.
const WebDriver = require('webdriver');
const { deadline, pageUrl, servePage, withFirstScript } = require('../page_driver');
const { chordValues, keysWebDriverLacks } = require('./webdriver_keys');
const { waitInPage } = require('./wait_in_page');

const cannot = {
  consoleMessages: 'classic WebDriver has no log of the console, and MiniBrowser under automation writes ' +
                   'no console message to its output',
  fileRequests: 'classic WebDriver shows no requests, and the proxy that sees them for the test sees no file: URL',
  clipboard: 'WebKit refuses a clipboard write or read that no user gesture started, and WebKitWebDriver cannot ' +
             'grant one, so the test can neither put text on the clipboard for Ctrl+V to paste nor read a copy',
  javaScriptOff: 'classic WebDriver cannot turn JavaScript off, and MiniBrowser has no option for it',
  wasmPolicy: "WebKitGTK compiles WebAssembly under a Content-Security-Policy without 'wasm-unsafe-eval'",
  macShortcuts: 'WebKitGTK copies by Ctrl+C alone, and no setting of it or of MiniBrowser gives Meta+C a Mac\'s ' +
                'copy',
  touchScreen: 'WebKitWebDriver emulates no touch screen, and MiniBrowser on a display with a mouse has a fine ' +
               'pointer alone',
  initScriptAtUrl: 'classic WebDriver runs no script before the page\'s own, so this engine serves the page itself ' +
                   'with the script put in, and cannot put it into a page at another address',
  atCommit: "classic WebDriver's navigation returns once the page has loaded, by the session's page load strategy",
};
cannot.altGr = "a Ctrl+Alt chord that WebKitWebDriver presses reaches the page with the unshifted keycap's " +
               'key (2 for @, [ for {), so no character that AltGr types can be pressed';
for (const key of keysWebDriverLacks)
  cannot[`key:${key}`] = `WebDriver's table of keys has no ${key}, so no WebDriver client can press it`;

const driverPath = process.env.VEXLAR_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const miniBrowserPath = process.env.VEXLAR_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Resolves when `stream` has given a line that `pattern` matches, with the
// match; fails after the deadline.
function lineOf(stream, pattern, what) {
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`${what} did not start within ${deadline} ms: ${seen}`)),
                             deadline);
    const onData = (chunk) => {
      seen += chunk;
      const match = seen.match(pattern);
      if (match) {
        clearTimeout(timer);
        stream.off('data', onData);
        resolve(match);
      }
    };
    stream.setEncoding('utf8');
    stream.on('data', onData);
  });
}

// Resolves when `child` has ended, or fails after `within` ms, naming it.
function ended(child, what, within) {
  if (child.exitCode !== null || child.signalCode !== null)
    return Promise.resolve();
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.off('exit', onExit);
      reject(new Error(`${what} (pid ${child.pid}) did not end within ${within} ms`));
    }, within);
    const onExit = () => {
      clearTimeout(timer);
      resolve();
    };
    child.once('exit', onExit);
  });
}

// Stops a child process of this module's that is stopped with the browser:
// SIGTERM, and SIGKILL should it not end within the deadline; fails, naming
// the process, if it has not ended then either.
async function stop(child, what) {
  if (child.exitCode !== null || child.signalCode !== null)
    return;
  child.kill('SIGTERM');
  try {
    await ended(child, what, deadline);
  } catch (error) {
    child.kill('SIGKILL');
    await ended(child, `${what}, sent SIGKILL after SIGTERM,`, deadline);
    throw error;
  }
}

// An X display of its own: Xvfb picks a free display number and writes it to
// the descriptor that -displayfd names, once it is ready for clients.
async function startDisplay() {
  const xvfb = spawn(process.env.VEXLAR_XVFB || 'Xvfb',
                     ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                     {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const [, number] = await lineOf(xvfb.stdio[3], /^(\d+)\n/, 'Xvfb');
  return {name: `:${number}`, process: xvfb};
}

// Ends the driver (and with it the browser) and the display should this
// process end before the browser is closed: a failed start, a test runner
// stopped from outside.
function stopWithThisProcess(children) {
  const stopAll = () => children.forEach((child) => child.exitCode === null && child.kill('SIGTERM'));
  process.once('exit', stopAll);
  for (const signal of ['SIGINT', 'SIGTERM'])
    process.once(signal, () => { stopAll(); process.exit(128 + (signal === 'SIGINT' ? 2 : 15)); });
}

// A free TCP port on 127.0.0.1, for the driver, which must be told one.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Resolves once something listens on `port` of 127.0.0.1, which the driver
// does when it is ready for a session; fails after the deadline.
async function listening(port) {
  const end = Date.now() + deadline;
  for (;;) {
    const ready = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (ready)
      return;
    if (Date.now() > end)
      throw new Error(`WebKitWebDriver did not listen on port ${port} within ${deadline} ms`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The proxy that every http(s) request of the browser goes through: it
// calls `seen(url)` for each and passes on only those for 127.0.0.1.
async function startProxy(seen) {
  const proxy = http.createServer((request, response) => {
    seen(request.url);
    const target = new URL(request.url);
    if (target.hostname !== '127.0.0.1') {
      response.writeHead(403);
      response.end();
      return;
    }
    const onward = http.request(target, {method: request.method, headers: request.headers}, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    onward.on('error', () => { response.writeHead(502); response.end(); });
    request.pipe(onward);
  });
  proxy.on('connect', (request, socket) => {
    seen(`https://${request.url}/`);
    socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  return proxy;
}

async function launch() {
  const display = await startDisplay();
  let onRequest = () => {};
  const proxy = await startProxy((url) => onRequest(url));
  const port = await freePort();
  // MiniBrowser runs without its web process sandbox unless asked for one
  // (--enable-sandbox), as root too, so it needs no setting for root.
  const driver = spawn(driverPath, [`--port=${port}`, '--host=127.0.0.1'], {
    env: {...process.env, DISPLAY: display.name},
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  stopWithThisProcess([driver, display.process]);
  await listening(port);
  const client = await WebDriver.newSession({
    hostname: '127.0.0.1',
    port,
    logLevel: 'warn',
    connectionRetryTimeout: deadline * 2,
    capabilities: {
      'timeouts': {script: deadline * 2},
      'proxy': {proxyType: 'manual', httpProxy: `127.0.0.1:${proxy.address().port}`,
                sslProxy: `127.0.0.1:${proxy.address().port}`},
      'webkitgtk:browserOptions': {
        binary: miniBrowserPath,
        args: ['--automation', '--enable-dns-prefetching=false'],
      },
    },
  });
  // The pages served for tabs not closed (a test that failed), closed with
  // the browser: a server left listening would keep the suite's process on.
  const pageServers = new Set();
  const execute = (fn, arg) => client.executeScript(`return (${fn})(arguments[0]);`, [arg]);
  const keyActions = (actions) => client.performActions([{type: 'key', id: 'keyboard', actions}]);

  return {
    async open({url, initScript = null} = {}) {
      // Classic WebDriver runs no script ahead of the page's own: the page
      // is served for this tab with the script put in as its first.
      let pageServer = null;
      if (initScript) {
        if (url !== undefined)
          throw new Error('webkit.js runs an initScript in the page itself only, which it serves: give no url');
        pageServer = await servePage({rewrite: (page) => withFirstScript(page, initScript)});
        pageServers.add(pageServer);
        url = pageServer.url;
      }
      url = url || pageUrl;
      const requests = [];
      const problems = [];
      onRequest = (wanted) => {
        requests.push(wanted);
        if (wanted !== url)
          problems.push(`request refused: ${wanted}`);
      };
      await client.navigateTo(url);
      return {
        problems,
        requests,
        async press(chord) {
          const values = chordValues(chord);
          await keyActions([...values.map((value) => ({type: 'keyDown', value})),
                            ...values.reverse().map((value) => ({type: 'keyUp', value}))]);
        },
        type: (text) => keyActions([...text].flatMap((value) => [{type: 'keyDown', value},
                                                                {type: 'keyUp', value}])),
        drag: (points) => client.performActions([{
          type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'},
          actions: [
            {type: 'pointerMove', origin: 'viewport', x: Math.round(points[0].x), y: Math.round(points[0].y)},
            {type: 'pointerDown', button: 0},
            ...points.slice(1).map(({x, y}) => ({type: 'pointerMove', origin: 'viewport', x: Math.round(x),
                                                 y: Math.round(y)})),
            {type: 'pointerUp', button: 0},
          ],
        }]),
        log: () => execute(() => document.querySelector('#screen').textContent),
        async waitForLog(how, text) {
          const {ok, shown} = await execute(waitInPage, [how, text, deadline]);
          assert.ok(ok, `the console did not show ${how} ${JSON.stringify(text)} within ${deadline} ms; ` +
                        `it shows:\n${JSON.stringify(shown)}`);
        },
        evaluate: execute,
        // The one window of the session is the next test's tab: it leaves
        // the page for an empty one, so that the next opens it afresh.
        async close() {
          onRequest = () => {};
          await client.navigateTo('about:blank');
          if (pageServer) {
            pageServers.delete(pageServer);
            await pageServer.close();
          }
        },
      };
    },
    async close() {
      await client.deleteSession().catch(() => {});
      try {
        await stop(driver, 'WebKitWebDriver');
      } finally {
        await Promise.all([...pageServers].map((server) => server.close()));
        await new Promise((resolve) => { proxy.closeAllConnections(); proxy.close(resolve); });
        await stop(display.process, 'Xvfb');
      }
    },
  };
}

// stop, for the test of the module's own processes (engine_processes.test.js).
module.exports = { name: 'webkit', cannot, launch, stop };
