// Under an address-space limit its web engine cannot start under, the
// application ends with a message and status 101, not a crash.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';

import { appBinary, tempHome } from './support/app_driver.mjs';

test('prlimit --as too small for the web engine: a clear message on stderr and status 101', () => {
  const { home, cleanup } = tempHome();
  try {
    const run = spawnSync('prlimit', ['--as=1500000000', appBinary, '--automation'], {
      env: { ...process.env, HOME: home, NO_AT_BRIDGE: '1' },
      encoding: 'utf8',
      timeout: 60000
    });
    assert.equal(run.signal, null, `ended by ${run.signal}: ${run.stderr}`);
    assert.equal(run.status, 101, run.stderr);
    assert.match(run.stderr, /^Solvane could not start: its web engine needs more address space than the limit of 1430 MB \(ulimit -v\) allows$/m);
  } finally {
    cleanup();
  }
});
