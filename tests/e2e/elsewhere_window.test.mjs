// Texts that meet the user's keys in the real window: another program
// changing the open note, a todo row whose line stops being a task line, and
// the saved versions of an archived note. Keys go in as X events; the note
// files are read back from disk.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { RealWindow, bodyOf, idOf } from './support/real_keys.mjs';

const cursorId = '0190a000-0000-7000-8000-0000000000f1';
const tasksId = '0190a000-0000-7000-8000-0000000000f2';
const keptId = '0190a000-0000-7000-8000-0000000000f3';

const note = (id, ...lines) => `---\nid: ${id}\n---\n${lines.join('\n')}`;

// A page expression: what the focused editor holds before its cursor on
// the cursor's line.
const beforeCursor = `(() => {
  const view = document.activeElement?.closest('.cm-editor')?.querySelector('.cm-content')?.cmTile?.root?.view;
  if (!view) return null;
  const head = view.state.selection.main.head;
  const line = view.state.doc.lineAt(head);
  return line.text.slice(0, head - line.from);
})()`;

describe('another program changes the open note', () => {
  let w;
  before(async () => {
    w = await RealWindow.start({
      prepare: (folder) => {
        mkdirSync(folder, { recursive: true });
        writeFileSync(join(folder, 'Cursor.md'), note(cursorId, '# Cursor', '', 'alpha beta', 'gamma delta'));
      }
    });
  });
  after(() => w?.stop());

  test('lines written above the cursor leave the typed keys next to the same characters', async () => {
    await w.waitFor(`document.activeElement?.closest('.cm-editor') && ${beforeCursor} !== null`);
    w.key(['ctrl+Home', 'Down', 'Down', 'End']);
    await w.waitFor(`${beforeCursor} === 'alpha beta'`);
    const file = join(w.folder, 'Cursor.md');
    writeFileSync(file, note(cursorId, '# Cursor', 'written by another program', 'and one more line', '', 'alpha beta', 'gamma delta'));
    await w.waitFor(`(() => { const t = document.activeElement?.closest('.cm-editor')?.textContent ?? ''; return t.includes('and one more line'); })()`);
    assert.equal(await w.run(`return ${beforeCursor};`), 'alpha beta');
    w.type(' typed here');
    await w.waitForBody(cursorId, (body) => body.includes('alpha beta typed here\n'));
    assert.equal(
      bodyOf(w.files().find((each) => idOf(each.text) === cursorId).text),
      '# Cursor\nwritten by another program\nand one more line\n\nalpha beta typed here\ngamma delta'
    );
  });
});

describe('a todo row', () => {
  let w;
  before(async () => {
    w = await RealWindow.start({
      prepare: (folder) => {
        mkdirSync(folder, { recursive: true });
        writeFileSync(join(folder, 'Tasks.md'), note(tasksId, '# Tasks', '', '- [ ] first task', '- [ ] second task'));
      }
    });
  });
  after(() => w?.stop());

  const rowTexts = `[...document.querySelectorAll('.todo-row .cm-content')].map((row) => row.textContent)`;

  test('keeps the keys typed after its line stops being a task line, and leaves once the focus does', async () => {
    await w.click('.tag-button', 'All Todos');
    await w.waitFor(`${rowTexts}.length === 2`);
    await w.click('.todo-row .cm-content', 'first task');
    await w.waitFor(`document.activeElement?.closest('.todo-row') !== null`);
    // Deletes the space inside the box, then types on.
    w.key(['Home', 'Right', 'Right', 'Right', 'Delete']);
    await w.waitForFocusedTail('- [] first task');
    w.key('End');
    w.type(' still typed', 40);
    await w.waitForFocusedTail('- [] first task still typed');
    await w.waitForBody(tasksId, (body) => body === '# Tasks\n\n- [] first task still typed\n- [ ] second task');
    assert.deepEqual(await w.run(`return ${rowTexts};`), ['- [] first task still typed', '- [ ] second task']);

    await w.click('.todos-title');
    await w.waitFor(`JSON.stringify(${rowTexts}) === JSON.stringify(['- [ ] second task'])`);
    assert.equal(bodyOf(w.files().find((each) => idOf(each.text) === tasksId).text), '# Tasks\n\n- [] first task still typed\n- [ ] second task');
  });
});

describe('the saved versions of an archived note', () => {
  let w;
  before(async () => {
    w = await RealWindow.start({
      prepare: (folder) => {
        mkdirSync(folder, { recursive: true });
        writeFileSync(join(folder, 'Kept.md'), note(keptId, '# Kept', '', 'first text'));
        writeFileSync(join(folder, 'Other.md'), note('0190a000-0000-7000-8000-0000000000f4', '# Other'));
      }
    });
  });
  after(() => w?.stop());

  const primary = '.editor-pane-stack[data-pane="primary"] .cm-content';
  const shown = (selector) => `document.querySelectorAll(${JSON.stringify(selector)}).length`;

  test('show a version alone, without Restore or Copy as New, and the note stays archived', async () => {
    await w.click('.note-button', 'Kept');
    await w.waitFor(`document.querySelector('${primary}')?.textContent.startsWith('# Kept')`);
    await w.click(primary);
    w.key('ctrl+End');
    w.type(' then more');
    await w.waitForBody(keptId, (body) => body.includes('first text then more'));
    w.key('ctrl+shift+s');
    const versions = join(w.folder, '.solvane', 'versions');
    await waitUntil(() => readdirSync(versions, { recursive: true }).some((name) => String(name).endsWith('.md')), { what: 'a saved version' });
    w.key('ctrl+shift+a');
    await waitUntil(() => w.files().every((each) => idOf(each.text) !== keptId), { what: 'the note to leave the notes folder' });

    await w.click('.tag-button', 'Archived');
    await w.waitFor(`[...document.querySelectorAll('.note-button')].some((each) => each.textContent.includes('Kept'))`);
    await w.click('.note-button', 'Kept');
    await w.waitFor(`${shown('.read-only-bar')} === 1`);
    w.key('ctrl+alt+h');
    await w.waitFor(`${shown('.history-version-select')} === 1`);
    await w.click('.history-version-select');
    await w.waitFor(`${shown('.history-version.active')} === 1 && ${shown('.version-preview-bar')} === 1`);
    assert.equal(await w.run(`return ${shown('.read-only-bar')};`), 0);
    assert.equal(await w.run(`return ${shown('.version-preview-restore, .restore-version-card-button, .copy-version-card-button')};`), 0);

    w.key('ctrl+alt+h');
    await w.waitFor(`${shown('.history-panel')} === 0 && ${shown('.read-only-bar')} === 1`);
    assert.ok(w.files().every((each) => idOf(each.text) !== keptId), 'no live file took the archived note id');
    const archived = readdirSync(join(w.folder, 'archived')).filter((name) => name.endsWith('.md'));
    assert.equal(archived.length, 1);
  });
});
