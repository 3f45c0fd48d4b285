// However the session ends the application, what was typed is on disk: the
// signals a session sends, the web process dying under the page, a second
// launch on the same notes folder. Keys are real X events; the note files
// are read back.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { setTimeout as delay } from 'node:timers/promises';

import { appBinary, root, tempHome, visibleWindows, waitUntil } from './support/app_driver.mjs';
import { bodyOf, noteFiles } from './support/real_keys.mjs';
import { xdotool } from './support/x_input.mjs';
import { RecordedWindow } from './support/recorded_app.mjs';

// Types `typed` at the end of the open note at 20 ms a key.
async function typeAtEnd(w, typed) {
  w.key('ctrl+End');
  w.type(typed, 20);
}

// The note file whose body ends with `typed`, if any.
const storedWith = (w, typed) => w.files().find((file) => bodyOf(file.text).endsWith(typed));

describe('a signal right after typing', () => {
  const cases = [];
  for (const signal of ['SIGTERM', 'SIGHUP', 'SIGINT']) {
    for (const after of [0, 100, 300]) cases.push({ signal, after });
  }
  for (const { signal, after } of cases) {
    test(`${signal} ${after} ms after the last key stores every key and exits with 0`, async () => {
      const w = await RecordedWindow.start();
      try {
        const typed = ` ${signal.toLowerCase()} after ${after} ms 0123456789`;
        await typeAtEnd(w, typed);
        if (after > 0) await delay(after);
        process.kill(w.pid(), signal);
        assert.equal(await w.exitStatus(), 0);
        const stored = storedWith(w, typed);
        assert.ok(stored, `no note ends with ${JSON.stringify(typed)}: ${w.files().map((file) => JSON.stringify(bodyOf(file.text).slice(-60))).join(', ')}`);
      } finally {
        await w.stop();
      }
    });
  }
});

describe('a page that does not answer', () => {
  // The page stops answering right after the keys (before its own save):
  // the window must not wait for it, and stores what it handed over.
  for (const signals of [['SIGTERM'], ['SIGTERM', 'SIGTERM']]) {
    test(`${signals.join(' then ')} ends the process with 0 and what was typed on disk`, async () => {
      const w = await RecordedWindow.start();
      try {
        const typed = ` typed before the page hung, ${signals.length} signals`;
        await typeAtEnd(w, typed);
        await w.waitForFocusedTail(typed);
        await w.app.frames(2);
        // The loop starts once the driver has its answer.
        await w.run('setTimeout(() => { for (;;) {} }, 50); return null;');
        await delay(200);
        for (const signal of signals) process.kill(w.pid(), signal);
        assert.equal(await w.exitStatus(), 0);
        assert.ok(storedWith(w, typed), 'the typed text is on disk');
      } finally {
        await w.stop();
      }
    });
  }
});

describe('the web process ending under the page', () => {
  // The automation session ends with the page's process, so from then on
  // only keys and files tell what the window does.
  test('SIGKILL right after typing: every key is on disk, and the page comes back in the same note and place', async () => {
    const w = await RecordedWindow.start();
    try {
      const typed = ' typed just before the web process died 0123456789';
      await typeAtEnd(w, typed);
      await w.waitForFocusedTail(typed);
      const before = (await w.paneTexts()).primary;
      process.kill(await w.webProcessPid(), 'SIGKILL');
      await w.waitForFile((text) => bodyOf(text) === before, 15000, 'the typed text on disk');
      // Keys reach the page again once it is back; until then they are lost,
      // so each try types a word of its own.
      let back;
      for (let attempt = 1; !back && attempt <= 15; attempt++) {
        const word = ` back${attempt}`;
        w.type(word, 20);
        back = await w
          .waitForFile((text) => bodyOf(text).endsWith(word), 2000, word)
          .catch(() => undefined);
      }
      assert.ok(back, 'typing reached the disk again');
      // The cursor was put back where it was: the new words follow the old text.
      assert.ok(bodyOf(back.text).startsWith(before), JSON.stringify(bodyOf(back.text).slice(-120)));
    } finally {
      await w.stop();
    }
  });
});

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

// Types words at the end of the open note of the window until one reaches
// the disk (keys typed before the page is ready are lost); answers the file.
async function typeUntilStored(folder, windowId, word) {
  for (let attempt = 1; attempt <= 20; attempt++) {
    const typed = ` ${word}${attempt}`;
    xdotool('windowactivate', '--sync', windowId);
    xdotool('key', 'ctrl+End');
    xdotool('type', '--delay', '20', '--', typed);
    const stored = await waitUntil(() => noteFiles(folder).some((file) => bodyOf(file.text).endsWith(typed)), { timeoutMs: 2000 })
      .then(() => noteFiles(folder).find((file) => bodyOf(file.text).endsWith(typed)))
      .catch(() => undefined);
    if (stored) return stored;
  }
  throw new Error(`no word typed into the window reached ${folder}`);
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
  test('the application registers with the session manager, and at logout holds the logout while it stores what was typed', async () => {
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
      // 1: the logout is held.
      const inhibit = await manager.waitForLine(/^inhibit /);
      assert.match(inhibit, /^inhibit com\.tamberline\.solvane\S* 1 /);
      await manager.waitForLine(/^response true$/);
      assert.equal(await w.exitStatus(), 0);
      assert.ok(storedWith(w, typed), 'the typed text is on disk');
      const held = manager.lines.indexOf(inhibit);
      assert.ok(manager.lines.slice(held).some((line) => line.startsWith('uninhibit ')), manager.lines.join('\n'));
    } finally {
      await w?.stop();
      manager.stop();
    }
  });
});
