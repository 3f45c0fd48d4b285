// A note holding one line of 5 MB (a pasted image as a data: address) in
// the real window: it opens from the note list with most of the line folded
// into one mark, real X keys typed at the end of the line are stored, and
// the file on disk is the old text with the typed words after it, byte for
// byte.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { useApp } from './support/use_app.mjs';
import { XInput } from './support/x_input.mjs';

const id = 'long-line-note';
const pasted = `---\nid: ${id}\ntags: []\n---\n# Pasted image\n\n![shot](data:image/png;base64,${'iVBORw0KGgo'.repeat(480_000)})`;

describe('a note of one 5 MB line in the real window', () => {
  const app = useApp({
    notes: (folder) => {
      mkdirSync(folder, { recursive: true });
      writeFileSync(join(folder, 'Pasted image.md'), pasted);
      writeFileSync(join(folder, 'Other.md'), '---\nid: other-note\ntags: []\n---\n# Other\n\nA short note.\n');
      // The short note is the newest, so the long one opens by a click.
      utimesSync(join(folder, 'Pasted image.md'), new Date(Date.now() - 60_000), new Date(Date.now() - 60_000));
    }
  });
  let input;

  before(async () => {
    input = await XInput.attach(app);
  });

  test('opens folded from the list, and typing at the end of the line stores the whole line with the words after it', async () => {
    const [x, y] = await app.run(
      `const row = [...document.querySelectorAll('.note-button')].find((each) => each.textContent.includes('Pasted image'));
       const box = row.getBoundingClientRect(); return [box.left + 8, box.top + box.height / 2];`
    );
    input.activate();
    input.click(x, y);
    await app.waitFor(`document.querySelector('[aria-label="Primary editor pane"] .cm-long-line-fold') !== null`, 30_000);
    assert.ok((await app.run(`return document.querySelector('[aria-label="Primary editor pane"] .cm-content').textContent.length;`)) < 20_000);
    await app.run(`document.querySelector('[aria-label="Primary editor pane"] .cm-content').focus(); return true;`);
    await app.waitFor('document.activeElement?.closest(".cm-content") !== null');
    input.activate();
    input.keys('ctrl+End');
    input.type(' done');
    const editorEnd = `document.querySelector('[aria-label="Primary editor pane"] .cm-content').cmTile.root.view.state.doc.sliceString(${pasted.length - 40})`;
    await app.waitFor(`${editorEnd}.endsWith(' done')`, 30_000).catch(async (error) => {
      throw new Error(`${error.message}: the editor ends with ${JSON.stringify(await app.run(`return ${editorEnd};`))}`);
    });
    const file = join(app.folder, 'Pasted image.md');
    await waitUntil(() => readFileSync(file, 'utf8').endsWith(' done'), { timeoutMs: 60_000, what: 'the typed words in the file' });
    assert.ok(readFileSync(file, 'utf8') === `${pasted} done`, 'the file is the old text with the typed words after it');
  });
});
