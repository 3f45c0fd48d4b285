// One application per notes folder, and the session's end: a second launch
// with and without a session bus, the id owned on the bus, and the logout
// held by the session manager stand-in while edits are stored.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { appBinary, root, tempHome, visibleWindows, waitUntil } from './support/app_driver.mjs';
import { bodyOf } from './support/real_keys.mjs';
import { RecordedWindow, storedWith, typeAtEnd, typeUntilStored } from './support/recorded_app.mjs';
import { xdotool } from './support/x_input.mjs';

// The application started directly (not under the driver, which starts
// instances apart from each other), on `home`: its exit code and standard
// error once it ended.
function launch(home, env = {}) {
  const child = spawn(appBinary, [], {
    env: { ...process.env, HOME: home, NO_AT_BRIDGE: '1', ...env },
    stdio: ['ignore', 'ignore', 'pipe']
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal, stderr })));
  return { child, ended };
}

async function oneWindow() {
  await waitUntil(() => visibleWindows().length === 1, { what: 'one visible window' });
  return visibleWindows()[0].id;
}

// The names on the session bus.
function busNames() {
  const run = spawnSync('gdbus', ['call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.ListNames'], { encoding: 'utf8' });
  return [...run.stdout.matchAll(/'([^']+)'/g)].map((match) => match[1]);
}

const instanceName = /^com\.tamberline\.solvane(\._[0-9a-f]{16})?$/;

describe('one application per notes folder', () => {
  test('with a session bus: the folder\'s id is owned on the bus, and a second launch brings the window to the front and exits with 0', async () => {
    const { home, cleanup } = tempHome();
    const first = launch(home);
    try {
      const folder = join(home, 'Documents', 'Solvane');
      const windowId = await oneWindow();
      const stored = await typeUntilStored(folder, windowId, 'first');
      assert.equal(busNames().filter((name) => instanceName.test(name)).length, 1);
      xdotool('windowminimize', '--sync', windowId);
      await waitUntil(() => visibleWindows().length === 0, { what: 'the window to be minimised' });
      const second = await launch(home).ended;
      assert.equal(second.code, 0, second.stderr);
      // The running window is shown again, and it is the only one.
      await oneWindow();
      assert.equal(visibleWindows()[0].id, windowId);
      assert.equal(first.child.exitCode, null, 'the first instance runs on');
      const after = await typeUntilStored(folder, windowId, 'after');
      assert.ok(bodyOf(after.text).startsWith(bodyOf(stored.text)), 'nothing typed before is lost');
      first.child.kill('SIGTERM');
      assert.equal((await first.ended).code, 0);
      assert.equal(busNames().filter((name) => instanceName.test(name)).length, 0);
    } finally {
      first.child.kill('SIGKILL');
      cleanup();
    }
  });

  test('without a session bus: a second launch says the folder is in use and exits with an error, and the first keeps every word', async () => {
    const { home, cleanup } = tempHome();
    const noBus = { DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(home, 'no-bus')}` };
    const first = launch(home, noBus);
    try {
      const folder = join(home, 'Documents', 'Solvane');
      const windowId = await oneWindow();
      const stored = await typeUntilStored(folder, windowId, 'first');
      const second = await launch(home, noBus).ended;
      assert.notEqual(second.code, 0);
      assert.match(second.stderr, /Solvane is already running with the notes folder .*Documents\/Solvane/);
      assert.equal(visibleWindows().length, 1);
      const after = await typeUntilStored(folder, windowId, 'after');
      assert.ok(bodyOf(after.text).startsWith(bodyOf(stored.text)));
      first.child.kill('SIGTERM');
      assert.equal((await first.ended).code, 0);
    } finally {
      first.child.kill('SIGKILL');
      cleanup();
    }
  });
});

// The session manager stand-in on the test's session bus: its report lines
// and the way to send it commands.
function startSessionManager() {
  const child = spawn(join(root, 'build/tests/fake-session-manager'), [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = [];
  let buffered = '';
  child.stdout.on('data', (chunk) => {
    buffered += chunk;
    const parts = buffered.split('\n');
    buffered = parts.pop();
    lines.push(...parts);
  });
  return {
    lines,
    send: (command) => child.stdin.write(`${command}\n`),
    waitForLine: async (pattern, what) => {
      let found;
      await waitUntil(() => (found = lines.find((line) => pattern.test(line))), { what: what ?? String(pattern) });
      return found;
    },
    stop: () => child.kill()
  };
}

describe('the end of the session', () => {
  // The logout is held while the page stores what was typed, and released
  // once it is on disk; the application stays open until the session really
  // ends, and what was typed after the question is stored then too.
  const outcomes = [
    { then: 'cancel', ends: false },
    { then: 'end', ends: true },
    { then: 'stop', ends: true }
  ];
  for (const { then, ends } of outcomes) {
    test(`query-end then ${then}: every edit on disk at the release, and the application ${ends ? 'exits with 0' : 'stays open'}`, async () => {
      const manager = startSessionManager();
      let w;
      try {
        await manager.waitForLine(/^ready$/);
        w = await RecordedWindow.start();
        // (Other programs of the session register too.)
        const registered = await manager.waitForLine(/^register com\.tamberline\./);
        assert.match(registered.slice('register '.length), instanceName);
        const typed = ' typed right before the logout 0123456789';
        await typeAtEnd(w, typed);
        await w.waitForFocusedTail(typed);
        manager.send('query-end');
        const inhibit = await manager.waitForLine(/^inhibit /);
        assert.match(inhibit, /^inhibit com\.tamberline\.solvane\S* 1 /);
        await manager.waitForLine(/^response true$/);
        await manager.waitForLine(/^uninhibit /, 'the logout released');
        assert.ok(storedWith(w, typed), 'the typed text is on disk when the logout is released');
        assert.ok(manager.lines.indexOf(inhibit) < manager.lines.findIndex((line) => line.startsWith('uninhibit ')));
        assert.equal(visibleWindows().length, 1, 'the window stays open');

        const after = ' typed after the question';
        await typeAtEnd(w, after);
        await w.waitForFocusedTail(typed + after);
        await w.app.frames(2);
        manager.send(then);
        if (ends) {
          assert.equal(await w.exitStatus(), 0);
        } else {
          await w.waitForFile((text) => bodyOf(text).endsWith(typed + after), 15000, 'the text typed after the cancel');
          assert.equal(visibleWindows().length, 1, 'the window is still open');
          assert.ok(w.pid(), 'the application runs on');
        }
        assert.ok(storedWith(w, typed + after), 'the text typed after the question is on disk');
      } finally {
        await w?.stop();
        manager.stop();
      }
    });
  }
});
