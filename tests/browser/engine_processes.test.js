// The processes that the WebKit engine starts for itself (its driver and
// X display) are stopped within a deadline: one that ends on SIGTERM is
// waited for, one that ignores it is killed, and the failure names it
// rather than keeping the suite till CTest's timeout.
'use strict';

const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { test } = require('node:test');
const { deadline } = require('./page_driver');
const { stop } = require('./engines/webkit');

// A node process that says "ready" once `setUp` has run in it; killed
// after the test `t` should the test fail with it still running.
async function child(t, setUp) {
  const started = spawn(process.execPath, ['-e', `${setUp}; setInterval(() => {}, 1000); console.log('ready');`],
                        {stdio: ['ignore', 'pipe', 'inherit']});
  t.after(() => {
    if (started.exitCode === null && started.signalCode === null)
      started.kill('SIGKILL');
  });
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the child did not say ready within ${deadline} ms`)), deadline);
    started.stdout.once('data', () => { clearTimeout(timer); resolve(); });
  });
  return started;
}

// Twice the deadline and a margin: the wait for SIGTERM, then for SIGKILL.
const bound = {timeout: deadline * 2 + 5000};

test('a process that ends on SIGTERM is stopped by it', bound, async (t) => {
  const running = await child(t, '');
  await stop(running, 'the child');
  assert.equal(running.signalCode, 'SIGTERM');
});

test('a process that ignores SIGTERM is killed, and the failure names it', bound, async (t) => {
  const running = await child(t, "process.on('SIGTERM', () => {})");
  await assert.rejects(stop(running, 'the child'), new RegExp(`^Error: the child \\(pid ${running.pid}\\) did not end ` +
                                                               `within ${deadline} ms$`));
  assert.equal(running.signalCode, 'SIGKILL');
});
