// The editor in the real window, driven with real X keys and clicks: a due
// date typed at the end of a task line is absolute in the note file once
// the line is left (Enter, or a click elsewhere), undo after a rewrite
// brings the token back once and then goes further back, and the note
// actions menu, the palette and the shortcut sheet name the keys as the
// Linux desktop does.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { waitForPageReady } from './support/index.mjs';
import { useApp } from './support/use_app.mjs';
import { XInput } from './support/x_input.mjs';

// "!YYYY-MM-DD" of the local day `days` after today.
function isoDay(days) {
  const date = new Date();
  date.setDate(date.getDate() + days);
  const pad = (value) => String(value).padStart(2, '0');
  return `!${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

describe('the editor in the application window', () => {
  const app = useApp();
  let input;
  const notesFolder = () => app.folder;

  const keys = (...names) => {
    input.activate();
    input.keys(...names);
  };
  const type = (text) => {
    input.activate();
    input.type(text);
  };
  // A real click a few pixels inside the element's left edge, halfway down.
  const click = async (selector) => {
    const [x, y] = await app.run(
      `const box = document.querySelector(arguments[0]).getBoundingClientRect();
       return [box.left + 3, box.top + box.height / 2];`,
      selector
    );
    input.activate();
    input.click(x, y);
  };
  const editorText = () =>
    app.run(
      `const content = document.querySelector('[aria-label="Primary editor pane"] .cm-content');
       return content.cmTile.root.view.state.doc.toString();`
    );
  const waitForEditorText = (text) => waitUntil(async () => (await editorText()) === text, { what: JSON.stringify(text) });
  // The text of the note file that holds `heading`.
  const noteFile = (heading) => {
    for (const name of readdirSync(notesFolder()).filter((file) => file.endsWith('.md'))) {
      const text = readFileSync(join(notesFolder(), name), 'utf8');
      if (text.includes(heading)) return text;
    }
    return '';
  };
  const waitForFileBody = (heading, body) =>
    waitUntil(() => noteFile(heading).endsWith(body), { what: `the note file to end with ${JSON.stringify(body)}` });

  before(async () => {
    await waitForPageReady(app);
    input = await XInput.attach(app);
  });

  test('"!tomorrow" typed at the end of a task and Enter leave the ISO date in the file', async () => {
    keys('ctrl+n');
    await waitForEditorText('# ');
    await app.waitFor(`document.activeElement?.classList.contains('cm-content')`);
    const tomorrow = isoDay(1);
    type('Due dates');
    keys('Return');
    type('- [ ] call !tomorrow');
    // While the cursor stands after it the token stays as typed.
    await waitForEditorText('# Due dates\n- [ ] call !tomorrow');
    await waitForFileBody('# Due dates', '- [ ] call !tomorrow');
    keys('Return');
    await waitForEditorText(`# Due dates\n- [ ] call ${tomorrow}\n- [ ] `);
    await waitForFileBody('# Due dates', `- [ ] call ${tomorrow}\n- [ ] `);
  });

  test('Ctrl+Z after the rewrite brings "!tomorrow" back once; a second Ctrl+Z goes further back', async () => {
    keys('ctrl+z');
    await waitForEditorText('# Due dates\n- [ ] call !tomorrow\n- [ ] ');
    await waitForFileBody('# Due dates', '- [ ] call !tomorrow\n- [ ] ');
    keys('ctrl+z');
    await waitForEditorText('# Due dates\n- [ ] call !tomorrow');
    await waitForFileBody('# Due dates', '- [ ] call !tomorrow');
    // Undone by the user, the token is not rewritten again.
    assert.equal(await editorText(), '# Due dates\n- [ ] call !tomorrow');
  });

  test('a date at the end of a task is rewritten when a click on another note takes the focus', async () => {
    keys('ctrl+n');
    await waitForEditorText('# ');
    const today = isoDay(0);
    type('Leaving');
    keys('Return');
    type('- [ ] pay !today');
    await waitForEditorText('# Leaving\n- [ ] pay !today');
    await waitForFileBody('# Leaving', '- [ ] pay !today');
    await click('.note-button:not(.active)');
    await waitUntil(async () => !(await editorText()).startsWith('# Leaving'), { what: 'another note to open' });
    await waitForFileBody('# Leaving', `- [ ] pay ${today}`);
  });

  test('the note actions menu, the palette and the shortcut sheet name Ctrl, Alt and Shift', async () => {
    await click('.editor-titlebar .note-actions-trigger');
    await app.waitFor(`document.querySelector('.note-actions-menu')`);
    const menu = await app.run(
      `return [...document.querySelectorAll('.note-actions-item')].map((item) =>
         [item.querySelector('.note-actions-label').textContent, item.querySelector('kbd')?.textContent ?? '']);`
    );
    const menuKeys = Object.fromEntries(menu);
    assert.equal(menuKeys['Split Right'], 'Ctrl+Alt+\\');
    assert.equal(menuKeys['Export...'], 'Ctrl+Shift+E');
    assert.equal(menuKeys['Show in File Manager'], 'Ctrl+Shift+R');
    assert.ok(!menu.some(([label, key]) => /Finder|[⌘⌥⇧]/.test(label + key)), JSON.stringify(menu));
    keys('Escape');
    await app.waitFor(`!document.querySelector('.note-actions-menu')`);

    keys('ctrl+k');
    await app.waitFor(`document.activeElement?.classList.contains('command-palette-input')`);
    type('split');
    // The list for the whole word, not for the letters typed so far.
    await app.waitFor(`document.activeElement?.value === 'split' && document.querySelector('.command-palette-keycap')`);
    const caps = await app.run(`return [...document.querySelectorAll('.command-palette-keycap')].map((cap) => cap.textContent);`);
    assert.ok(caps.includes('Ctrl+Alt+\\'), JSON.stringify(caps));
    assert.ok(caps.every((cap) => cap.startsWith('Ctrl+')), JSON.stringify(caps));

    keys('ctrl+a');
    type('keyboard shortcuts');
    await app.waitFor(
      `document.querySelector('.command-palette-row.active .command-palette-row-title')?.textContent.trim() === 'Keyboard Shortcuts'`
    );
    keys('Return');
    await app.waitFor(`document.querySelector('.keyboard-shortcuts-modal')`);
    const sheet = Object.fromEntries(
      await app.run(
        `return [...document.querySelectorAll('.keyboard-shortcut-row')].map((row) =>
           [row.querySelector('.keyboard-shortcut-label').textContent, row.querySelector('kbd').textContent]);`
      )
    );
    assert.equal(sheet['New note'], 'Ctrl+N');
    assert.equal(sheet['Split right'], 'Ctrl+Alt+\\');
    assert.equal(sheet['Show in File Manager'], 'Ctrl+Shift+R');
    keys('Escape');
    await app.waitFor(`!document.querySelector('.keyboard-shortcuts-modal')`);
  });
});
