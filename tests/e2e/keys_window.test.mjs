// Keys and clicks as real X events in the application window: Escape
// closes the note search bar after a click moved the focus into the editor,
// and a recently deleted note takes keys without changing: a typed letter
// opens the read-only dialog (closed by Cancel or Escape) and leaves the
// file on disk as it was, while selecting all and copying works and opens
// nothing.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { pressNearRightEdge } from './support/control_sweep.mjs';
import { useApp } from './support/use_app.mjs';
import { XInput } from './support/x_input.mjs';

const liveNote = '---\nid: keys-live\n---\n# Plans\n\nA line to search in.\n';
const deletedNote = '---\nid: keys-gone\n---\n# Gone\n\nKept as it was deleted.\nA second line.\n';
// Deleted a day ago: older than 30 days it would be purged at start.
const deletedAt = Date.now() - 24 * 3600 * 1000;
const deletedPath = (folder) => join(folder, '.solvane', 'recently-deleted', `${deletedAt}-Gone.md`);

describe('real keys in the application window', () => {
  const app = useApp({
    notes: (folder) => {
      mkdirSync(join(folder, '.solvane', 'recently-deleted'), { recursive: true });
      writeFileSync(join(folder, 'Plans.md'), liveNote);
      writeFileSync(deletedPath(folder), deletedNote);
    }
  });
  let input;
  const shown = (selector) => `[...document.querySelectorAll(${JSON.stringify(selector)})].some((e) => e.getBoundingClientRect().width > 0)`;
  const keys = (...names) => {
    input.activate();
    input.keys(...names);
  };
  const dialogOpen = shown('[role="dialog"] .dialog-confirm');

  test('Ctrl+F, a click in the editor, then Escape closes the search bar', async () => {
    input = await XInput.attach(app);
    keys('ctrl+f');
    await app.waitFor('document.activeElement?.matches(".note-search-input")');
    const line = await app.run(
      'const r = [...document.querySelectorAll(".cm-line")].find((l) => l.textContent.startsWith("A line")).getBoundingClientRect(); return [r.left + 20, (r.top + r.bottom) / 2];'
    );
    input.click(...line);
    await app.waitFor('document.activeElement?.matches(".cm-content")');
    assert.equal(await app.run(`return ${shown('.note-search-bar')};`), true, 'the bar stays open while the editor has the focus');
    keys('Escape');
    await app.waitFor(`!${shown('.note-search-bar')}`);
  });

  test('a letter typed into a deleted note opens the dialog and leaves its file as it was', async () => {
    await pressNearRightEdge(app, input, '.tag-button', 'Recently Deleted');
    await app.waitFor('document.querySelector(".note-button .note-title")?.textContent === "Gone"');
    await pressNearRightEdge(app, input, '.note-button', 'Gone');
    await app.waitFor('document.querySelector(".cm-content[aria-readonly=true]")?.textContent.startsWith("# Gone")');
    const line = await app.run(
      'const r = [...document.querySelectorAll(".cm-line")].find((l) => l.textContent.startsWith("Kept")).getBoundingClientRect(); return [r.left + 20, (r.top + r.bottom) / 2];'
    );
    input.click(...line);
    await app.waitFor('document.activeElement?.matches(".cm-content")');

    keys('ctrl+a', 'ctrl+c');
    await app.waitFor('getSelection().toString().includes("A second line.")');
    assert.equal(await app.run(`return ${dialogOpen};`), false, 'selecting and copying opens no dialog');
    // What was copied comes back pasted into the search field.
    keys('ctrl+f');
    await app.waitFor('document.activeElement?.matches(".note-search-input")');
    keys('ctrl+v');
    await app.waitFor('document.activeElement?.value.includes("A second line.")');
    const pasted = await app.run('return document.activeElement.value;');
    assert.equal(pasted.replace(/\s+/g, ' ').trim(), '# Gone Kept as it was deleted. A second line.');
    keys('Escape');
    await app.waitFor(`!${shown('.note-search-bar')}`);

    input.click(...line);
    await app.waitFor('document.activeElement?.matches(".cm-content")');
    input.type('x');
    await app.waitFor(dialogOpen);
    assert.equal(await app.run('return document.querySelector("[role=dialog] h2").textContent;'), "Deleted notes can't be edited.");
    assert.equal(await app.run('return document.querySelector(".cm-content").textContent.includes("x");'), false);
    await pressNearRightEdge(app, input, '[role="dialog"] button', 'Cancel');
    await app.waitFor(`!${dialogOpen}`);
    // Escape closes it as well.
    input.click(...line);
    await app.waitFor('document.activeElement?.matches(".cm-content")');
    input.type('y');
    await app.waitFor(dialogOpen);
    keys('Escape');
    await app.waitFor(`!${dialogOpen}`);
    assert.equal(readFileSync(deletedPath(app.folder), 'utf8'), deletedNote);
  });
});
