// The display going away under the application (its X server ended, as a
// logout or a crash of the server does): what was typed and not yet saved by
// the page is on disk. The application runs on an X server of the test's
// own, which the test kills; keys are real X events on that server.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { bodyOf } from './support/real_keys.mjs';
import { RecordedWindow, storedWith, typeAtEnd } from './support/recorded_app.mjs';

/// An X server with a window manager, for this test alone.
async function startOwnDisplay() {
  const server = spawn('Xvfb', ['-displayfd', '1', '-r', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'pipe', 'ignore']
  });
  let out = '';
  server.stdout.on('data', (chunk) => (out += chunk));
  await waitUntil(() => /\d+\n/.test(out) || server.exitCode !== null, { what: 'Xvfb to start' });
  if (server.exitCode !== null) throw new Error('Xvfb did not start');
  const display = `:${out.trim()}`;
  const manager = spawn('openbox', [], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  await waitUntil(() => spawnSync('wmctrl', ['-m'], { env: { ...process.env, DISPLAY: display } }).status === 0, {
    what: 'the window manager on the test display'
  });
  const ended = new Promise((resolve) => (server.exitCode !== null ? resolve() : server.once('exit', resolve)));
  return {
    display,
    kill: async () => {
      server.kill('SIGKILL');
      await ended;
    },
    stop: () => {
      manager.kill();
      server.kill('SIGKILL');
    }
  };
}

test('the display killed right after typing: every key typed is on disk', async () => {
  const own = await startOwnDisplay();
  const suiteDisplay = process.env.DISPLAY;
  // The driver, the application and xdotool all use the test's display.
  process.env.DISPLAY = own.display;
  let w;
  try {
    w = await RecordedWindow.start();
    // Typed text the page has taken and handed to the window, and not yet
    // saved itself (its save waits for a pause in typing); typed again when
    // a slow machine let the page's own save come first.
    let typed = '';
    for (let round = 1; ; round++) {
      const words = ` gone with the display ${round} 0123456789`;
      await typeAtEnd(w, words);
      typed += words;
      await w.waitForFocusedTail(typed);
      await w.app.frames(2);
      if (!storedWith(w, typed)) break;
      assert.ok(round < 10, 'the page saved every round before the display could be killed');
    }
    await own.kill();
    const status = await w.exitStatus();
    assert.equal(status, 1, 'a lost display ends the application with status 1');
    const stored = storedWith(w, typed);
    assert.ok(stored, `no note ends with ${JSON.stringify(typed)}: ${w.files().map((file) => JSON.stringify(bodyOf(file.text).slice(-80))).join(', ')}`);
  } finally {
    await w?.stop();
    own.stop();
    if (suiteDisplay === undefined) delete process.env.DISPLAY;
    else process.env.DISPLAY = suiteDisplay;
  }
});
