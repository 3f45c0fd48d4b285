// The menu bar of the real window: its own accelerator reaches the page as
// an event, the editing keys stay with the page, and the Edit items chosen
// from the menu run the web view's editing commands.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import { visibleWindows, waitUntil } from './support/app_driver.mjs';
import { LiveApp, useApp } from './support/use_app.mjs';

function xdotool(...args) {
  const run = spawnSync('xdotool', args, { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
}

describe('application menu', () => {
  const app = useApp();
  let windowId;

  // Keys typed into the real window (XTEST), with the window focused; the
  // caller waits for what the keys do.
  const type = (...keys) => {
    xdotool('windowactivate', '--sync', windowId);
    xdotool('key', '--delay', '50', ...keys);
  };

  // A text field in the page, focused, holding `text` with the caret at `caret`.
  const probe = (text, caret) =>
    app.run(
      `let field = document.getElementById('menu-probe');
       if (!field) {
         field = document.createElement('textarea');
         field.id = 'menu-probe';
         document.body.prepend(field);
       }
       field.value = arguments[0];
       field.focus();
       field.setSelectionRange(arguments[1], arguments[1]);
       window.__edits = [];
       for (const name of ['copy', 'paste', 'select']) field.addEventListener(name, () => window.__edits.push(name));`,
      text,
      caret
    );

  before(() => {
    windowId = visibleWindows()[0].id;
  });

  test('Ctrl+Z, X, C, V and A typed in the page reach the page', async () => {
    await probe('typed text', 5);
    await app.run(`window.__keys = [];
      document.addEventListener('keydown', (e) => {
        if (e.ctrlKey && e.key !== 'Control') window.__keys.push(e.key);
      }, true);`);
    type('ctrl+z', 'ctrl+x', 'ctrl+c', 'ctrl+v', 'ctrl+a');
    await app.waitFor('window.__keys.length === 5');
    assert.deepEqual(await app.run('return window.__keys;'), ['z', 'x', 'c', 'v', 'a']);
    // Ctrl+A selected the field's text in the page.
    assert.deepEqual(
      await app.run('const f = document.activeElement; return [f.id, f.selectionStart, f.selectionEnd];'),
      ['menu-probe', 0, 'typed text'.length]
    );
  });

  test('Edit items chosen from the menu act on the focused page', async () => {
    // F10 opens the menu bar; Right moves to Edit, Up wraps to its last item.
    // Each item's command shows in the field as the event it fires.
    const chooseEdit = async (upPresses, edit) => {
      const count = await app.run('return window.__edits.length;');
      type('F10', 'Right', ...Array(upPresses).fill('Up'), 'Return');
      await app.waitFor(`window.__edits.length > ${count}`);
      assert.equal(await app.run('return window.__edits.at(-1);'), edit);
    };
    await probe('abc', 0);
    await chooseEdit(1, 'select'); // Select All
    assert.deepEqual(
      await app.run('const f = document.activeElement; return [f.selectionStart, f.selectionEnd];'),
      [0, 3]
    );
    await chooseEdit(3, 'copy'); // Copy
    await app.run('const f = document.activeElement; f.setSelectionRange(3, 3);');
    await chooseEdit(2, 'paste'); // Paste
    await app.waitFor('document.activeElement.value === "abcabc"');
  });

  test('Ctrl+, delivers "open-settings" with a null payload, every time', async () => {
    await app.run(`window.__settings = [];
      window.__solvaneNative.listen('open-settings', (payload) => window.__settings.push(payload))
        .then(() => (window.__listening = true));`);
    await app.waitFor('window.__listening');
    type('ctrl+comma');
    await app.waitFor('window.__settings.length === 1');
    type('ctrl+comma');
    await app.waitFor('window.__settings.length === 2');
    assert.deepEqual(await app.run('return window.__settings;'), [null, null]);
  });

});

describe('quitting from the menu', () => {
  // The page's own close handler may answer at once; this one records that the
  // page was asked (through a native write) and then hangs the page for good,
  // so only the grace period can end the application.
  test('asks the page first and ends within seconds when the page never answers', async () => {
    const app = await LiveApp.start();
    try {
      await app.run(`window.__solvaneNative.listen('window:close-requested', () => {
          window.__solvaneNative.invoke('write_tag_customization', { content: 'asked' });
          for (;;) {}
        }).then(() => (window.__listening = true));`);
      await app.waitFor('window.__listening');
      const [{ id }] = visibleWindows();
      xdotool('windowactivate', '--sync', id);
      xdotool('key', 'ctrl+q');
      await waitUntil(() => visibleWindows().length === 0, { what: 'the window to close' });
      const stored = join(app.folder, '.solvane/tag-customization.json');
      assert.equal(readFileSync(stored, 'utf8'), 'asked');
    } finally {
      await app.stop();
    }
  });
});
