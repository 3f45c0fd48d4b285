// What the panes do when a note leaves them or they leave a note, with real
// X keys and clicks in the application window and the note files read back
// from disk: a note that another program removes stays under the user's
// keys, opening an empty version history keeps the cursor, Close Split
// leaves no blank note behind, the sidebar toggle stays reachable over
// split panes, and a new note deleted right after typing reaches Recently
// Deleted with its text.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, unlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { RealWindow, bodyOf, idOf } from './support/real_keys.mjs';

const note = (id, body) => `---\nid: ${id}\n---\n${body}`;
const keptBody = '# Kept\n\nThe note that stays.\n';
const goneBody = '# Gone soon\n\nAnother program removes this file.\n';
const longBody = `# Long\n\n${Array.from({ length: 60 }, (_, n) => `Line ${n + 1} of the long note.`).join('\n')}\n`;

const titles = `[...document.querySelectorAll('.note-button .note-title')].map((each) => each.textContent)`;
const cursor = `document.querySelector('.editor-pane-stack[data-pane="primary"] .cm-content').cmTile.root.view.state.selection.main.head`;
const inPrimary = `document.activeElement?.closest('.editor-pane-stack[data-pane="primary"] .cm-editor') != null`;

describe('panes and the notes they leave', () => {
  let w;
  before(async () => {
    w = await RealWindow.start({
      prepare: (folder) => {
        mkdirSync(folder, { recursive: true });
        const now = Date.now() / 1000;
        const files = [
          ['Long.md', note('leave-long', longBody)],
          ['Kept.md', note('leave-kept', keptBody)],
          ['Spare.md', note('leave-spare', '# Spare\n\nRemoved as well, from the list only.\n')],
          ['Gone soon.md', note('leave-gone', goneBody)]
        ];
        // The last one is the newest and opens at start.
        files.forEach(([name, text], n) => {
          writeFileSync(join(folder, name), text);
          utimesSync(join(folder, name), now - 100 + n, now - 100 + n);
        });
      }
    });
  });
  after(() => w?.stop());

  const fileOf = (id) => w.files().find((file) => idOf(file.text) === id);

  test('keys typed after another program removed the open note go into that note', async () => {
    await w.waitFor(`${inPrimary} && document.activeElement.textContent.startsWith('# Gone soon')`);
    w.key('ctrl+End');
    unlinkSync(join(w.folder, 'Gone soon.md'));
    // The spare note is removed after it: once the list has lost it, the
    // page has looked at the folder without the open note too.
    unlinkSync(join(w.folder, 'Spare.md'));
    await w.waitFor(`!${titles}.includes('Spare')`);
    assert.equal(await w.run(`return ${inPrimary} && document.activeElement.textContent.startsWith('# Gone soon');`), true, 'the pane stays on the note');
    w.type('typed after');
    const stored = await w.waitForBody('leave-gone', (body) => body.includes('typed after'));
    assert.equal(bodyOf(stored.text), `${goneBody}typed after`);
    assert.equal(bodyOf(fileOf('leave-kept').text), keptBody, 'no other note got the keys');
    assert.equal(bodyOf(fileOf('leave-long').text), longBody);
  });

  test('opening the version history of a note without versions keeps the cursor and the scroll', async () => {
    await w.click('.note-button', 'Long');
    await w.waitFor(`${inPrimary} && document.activeElement.textContent.startsWith('# Long')`);
    w.key('ctrl+End');
    w.type('!');
    await w.waitForBody('leave-long', (body) => body.endsWith('!'));
    const scroller = `document.querySelector('.editor-single-scroller')`;
    const before = await w.run(`return [${cursor}, ${scroller}.scrollTop];`);
    assert.ok(before[1] > 0, 'the end of the note is scrolled into view');
    w.key('ctrl+alt+h');
    await w.waitFor(`document.querySelector('.history-panel .timeline-item.empty') !== null && !document.querySelector('.history-panel')?.textContent.includes('Loading history')`);
    assert.deepEqual(await w.run(`return [${cursor}, ${scroller}.scrollTop];`), before);
    w.key('ctrl+alt+h');
    await w.waitFor(`document.querySelector('.history-panel') === null`);
    await w.waitFor(inPrimary);
    w.type('?');
    const stored = await w.waitForBody('leave-long', (body) => body.includes('?'));
    assert.equal(bodyOf(stored.text), `${longBody}!?`);
  });

  test('Close Split leaves no blank note in the list', async () => {
    w.key('ctrl+alt+backslash');
    await w.waitFor(`document.querySelectorAll('.editor-pane-stack[data-pane]').length === 2`);
    await w.waitFor(`${titles}.includes('Untitled')`);
    w.key('ctrl+alt+w');
    await w.waitFor(`document.querySelectorAll('.editor-pane-stack[data-pane]').length === 1`);
    assert.equal(await w.run(`return ${titles}.includes('Untitled');`), false);
    w.key('ctrl+k');
    await w.waitFor(`document.activeElement?.matches('.command-palette-input') === true`);
    assert.equal(await w.run(`return [...document.querySelectorAll('.command-palette-row-title')].some((each) => each.textContent === 'Untitled');`), false);
    w.key('Escape');
    await w.waitFor(`document.querySelector('.command-palette') === null`);
    assert.equal(w.files().length, 3, 'nothing was written for the blank note');
  });

  test('the sidebar toggle can be clicked over two panes with the sidebars hidden', async () => {
    w.key('ctrl+alt+backslash');
    await w.waitFor(`document.querySelectorAll('.editor-pane-stack[data-pane]').length === 2`);
    w.key('ctrl+alt+s');
    await w.waitFor(`document.querySelector('main.workspace.sidebar-collapsed') !== null`);
    // The click lands on the toggle itself or fails.
    await w.click('.sidebar-toggle[aria-label="Show sidebars"]');
    await w.waitFor(`document.querySelector('main.workspace.sidebar-collapsed') === null`);
    w.key('ctrl+alt+w');
    await w.waitFor(`document.querySelectorAll('.editor-pane-stack[data-pane]').length === 1`);
  });

  test('a new note deleted right after typing reaches Recently Deleted with its text', async () => {
    await w.waitFor(inPrimary);
    w.key('ctrl+n');
    await w.waitFor(`${inPrimary} && ${cursor} === 2`);
    // The delete follows the typing at once, well inside the save's wait.
    w.type('Quick thought');
    w.key('ctrl+shift+d');
    const deleted = join(w.folder, '.solvane', 'recently-deleted');
    const holds = () => existsSync(deleted) && readdirSync(deleted).some((name) => readFileSync(join(deleted, name), 'utf8').includes('# Quick thought'));
    await waitUntil(holds, { what: 'the new note in Recently Deleted' });
    assert.equal(await w.run(`return ${titles}.includes('Quick thought');`), false, 'the note left the list');
    assert.equal(w.files().length, 3);
  });
});
