// The real application window: start, bridge, permissions, storage, exit.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { appBinary, tempHome, visibleWindows, waitUntil } from './support/app_driver.mjs';
import { useApp } from './support/use_app.mjs';

// Runs the application until it exits; one that is still running after
// `timeoutMs` is killed (its code is then null).
function runApp(env, onStarted, timeoutMs = 30000) {
  return new Promise((resolve) => {
    const child = spawn(appBinary, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.stderr.on('data', (chunk) => (stderr += chunk));
    child.on('exit', (code) => {
      clearTimeout(timer);
      resolve({ code, stderr });
    });
    onStarted?.(child);
  });
}

// Notes whose answers take each way of the bridge's text: mostly ASCII with
// characters beyond it (sent as escapes), a long one of 2 MB, and one mostly
// beyond ASCII (sent as it is).
const paragraph = (i) => `Paragraph ${i}: café, déjà vu… “quoted” 📝 and plain words to fill the line.\n\n`;
const bridgeNotes = {
  'accents.md': '---\nid: accents\n---\n# Café… déjà vu 📝\n\nNaïve “quotes” — ½ ✓\n',
  'long.md': `---\nid: long\n---\n# Long\n\n${Array.from({ length: 30_000 }, (_, i) => paragraph(i)).join('')}`,
  'cyrillic.md': '---\nid: cyrillic\n---\n# Привет, мир\n\nЗаметка почти без латиницы.\n'
};

describe('application window', () => {
  const app = useApp({ notes: bridgeNotes });

  test('opens one window "Solvane" of 1320 x 800 showing the embedded page', async () => {
    const windows = visibleWindows();
    assert.equal(windows.length, 1);
    assert.deepEqual([windows[0].width, windows[0].height], [1320, 800]);
    assert.equal(await app.url(), 'solvane://localhost/');
  });

  test('answers commands through the bridge; errors arrive as plain strings', async () => {
    assert.deepEqual(await app.invoke('plugin:glass-back|set_chrome', {
      pane: 'primary', backLabel: 'Notes', restorable: true, pinned: false
    }), { ok: null });
    assert.deepEqual(await app.invoke('read_note', { id: 'no such note' }), { ok: null });
    const failed = await app.invoke('read_note', { id: 7 });
    assert.equal(typeof failed.error, 'string');
    assert.match(failed.error, /`id`/);
    assert.match((await app.invoke('no_such_command', {})).error, /no_such_command/);
  });

  test('carries answers to the page exactly: long ones, characters beyond ASCII, errors', async () => {
    assert.ok(Buffer.byteLength(bridgeNotes['long.md']) > 2_000_000);
    for (const [name, text] of Object.entries(bridgeNotes)) {
      const { ok: note } = await app.invoke('read_note', { id: name.replace('.md', '') });
      assert.equal(note.content, readFileSync(join(app.folder, name), 'utf8'), name);
      assert.equal(note.content, text, name);
    }
    const { ok: notes } = await app.invoke('reconcile_notes', {});
    assert.deepEqual(notes.map((note) => note.content).sort(), Object.values(bridgeNotes).sort());
    assert.deepEqual(notes.find((note) => note.id === 'accents').title, 'Café… déjà vu 📝');
    assert.equal((await app.invoke('nö_such_cömmand…📝', {})).error, 'command nö_such_cömmand…📝 not found');
  });

  test('refuses what the permission list does not allow', async () => {
    const refused = /not allowed/;
    assert.match((await app.invoke('plugin:glass-back|set_state', {})).error, refused);
    assert.match((await app.invoke('plugin:window|minimize', {})).error, refused);
    assert.match((await app.invoke('plugin:window|set_title', { title: 'x' })).error, refused);
    assert.deepEqual(await app.invoke('plugin:window|is_fullscreen', {}), { ok: false });
  });

  test('stays on the embedded page when asked to navigate elsewhere', async () => {
    // The navigation starts on a task of its own and asks the native side; a
    // bridge answer after that task comes back after the native decision.
    await app.driver.request('POST', `/session/${app.id}/execute/async`, {
      script: `const done = arguments[0];
        location.href = "file:///etc/hostname";
        setTimeout(() => window.__solvaneNative.invoke('read_note', { id: 'none' }).then(() => done(true)));`,
      args: []
    });
    // The URL command waits for a navigation still under way.
    assert.equal(await app.url(), 'solvane://localhost/');
    assert.ok(await app.run('return !!window.__solvaneNative;'));
  });

  test('delivers window events only while the page listens', async () => {
    await app.run(`window.__resized = [];
      window.__solvaneNative.listen('window:resized', (size) => window.__resized.push(size))
        .then((stop) => (window.__stopResized = stop));`);
    await app.waitFor('window.__stopResized');
    assert.deepEqual(await app.invoke('plugin:window|set_size', { width: 1000, height: 700 }), { ok: null });
    await app.waitFor('window.__resized.some((s) => s.width === 1000 && s.height === 700)');
    await app.invoke('plugin:window|set_size', { width: 1320, height: 800 });
  });

  test('keeps local storage across a restart', async () => {
    await app.run('localStorage.setItem("solvane.theme", "dark");');
    await app.restart();
    assert.equal(await app.run('return localStorage.getItem("solvane.theme");'), 'dark');
  });
});

describe('process exit', () => {
  test('without a display the process ends with status 101 and a message', async () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const { code, stderr } = await runApp(env);
    assert.equal(code, 101);
    assert.match(stderr, /running the application.*display/);
  });

  test('closing the window ends the process with status 0', async () => {
    const home = tempHome();
    try {
      const { code } = await runApp({ ...process.env, HOME: home.home, NO_AT_BRIDGE: '1' }, () =>
        // wmctrl fails until the window manager lists the window.
        waitUntil(() => spawnSync('wmctrl', ['-c', 'Solvane']).status === 0, { what: 'the window to be listed' })
      );
      assert.equal(code, 0);
    } finally {
      home.cleanup();
    }
  });
});
