// A conflict copy in the real window: another program changes the line the
// user is typing into, the save makes a conflict copy of the typed text, and
// the pane goes on with the copy: the typed words stay in view where the
// cursor was, the copy is marked in the list, the tabs and the palette, and
// the note it came from is one click away. Files are read back from disk.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { RealWindow, bodyOf, idOf } from './support/real_keys.mjs';
import { typeAsync } from '../soak/support/two_panes.mjs';

const planId = '0190a000-0000-7000-8000-00000000c0f1';
const planText = (line) => ['---', `id: ${planId}`, 'tags: [work]', '---', '# Plans', '', line, 'two', ''].join('\n');
const typed = ' typed here by me';

describe('a line changed elsewhere while the user types into it', () => {
  let w;
  before(async () => {
    w = await RealWindow.start({
      prepare: (folder) => {
        mkdirSync(folder, { recursive: true });
        writeFileSync(join(folder, 'Plans.md'), planText('one'));
      }
    });
  });
  after(() => w?.stop());

  const copyOnDisk = () => w.files().find((file) => new RegExp(`^conflict_of: ${planId}$`, 'm').test(file.text));
  const planOnDisk = () => w.files().find((file) => idOf(file.text) === planId);

  test('keeps the typed words in view in a marked copy, with the note one click away', async () => {
    await w.click('.note-button', 'Plans');
    await w.waitFor(`document.querySelector('.cm-content')?.textContent.startsWith('# Plans')`);
    await w.click('.cm-content');
    w.key(['ctrl+Home', 'Down', 'Down', 'End']);
    // The other program writes once the first letters are in: the save
    // still waits for the typing to pause.
    const typing = typeAsync(typed, 40);
    await w.waitForFocusedText(`one${typed.slice(0, 4)}`);
    writeFileSync(join(w.folder, 'Plans.md'), planText('one changed elsewhere'));
    await typing;

    const copy = await waitForFile(copyOnDisk, 'a conflict copy of Plans');
    assert.ok(bodyOf(copy.text).includes(`one${typed}\n`), copy.text);
    await waitForFile(() => planOnDisk()?.text.includes('one changed elsewhere') && planOnDisk(), 'Plans with the other text');
    assert.ok(!planOnDisk().text.includes(typed));

    // The pane goes on with the copy: the words stay, and keys typed now
    // land right after them and reach the copy's file.
    await w.waitFor(`document.querySelector('.editor-tab[aria-selected="true"] .editor-tab-conflict') !== null`);
    assert.ok((await w.focusedText()).includes(`one${typed}\n`));
    w.type(' and more', 30);
    await w.waitForFocusedText(`one${typed} and more\n`);
    await waitForFile(() => copyOnDisk()?.text.includes(`one${typed} and more\n`) && copyOnDisk(), 'the copy with the keys typed after');

    // The list tells the two rows apart.
    await w.waitFor(`document.querySelectorAll('.note-button').length === 2`);
    const rows = await w.run(`return [...document.querySelectorAll('.note-button')].map((row) => row.querySelector('.note-conflict-mark')?.textContent ?? '')`);
    assert.deepEqual(rows.sort(), ['', 'Conflict copy of Plans']);

    // The palette too.
    w.key('ctrl+k');
    await w.waitFor(`document.activeElement?.classList.contains('command-palette-input')`);
    w.type('Plans');
    await w.waitFor(`[...document.querySelectorAll('.palette-conflict-mark')].some((mark) => mark.textContent === 'Conflict copy of Plans')`);
    w.key('Escape');
    await w.waitFor(`document.querySelector('.command-palette-input') === null`);

    // One click on the note's tab shows the note's own text.
    await w.click('.editor-tab', 'Plans');
    await w.waitFor(`document.querySelector('.cm-content')?.textContent.includes('one changed elsewhere')`);
    const shown = await w.paneTexts();
    assert.ok(!shown.primary.includes(typed), shown.primary);
  });
});

// Waits until `find` answers a file; answers it.
async function waitForFile(find, what) {
  let found;
  await waitUntil(() => (found = find()), { timeoutMs: 20000, what });
  return found;
}
