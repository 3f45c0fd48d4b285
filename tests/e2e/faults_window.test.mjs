// Faults found in the real window, each typed with real X keys and read
// back from the note's file: a "/" in a code block and Enter after a lone
// "/" stay plain text, Tab nests a numbered item under the one above as
// other Markdown readers do, and keys typed while a version comparison
// shows never reach the hidden editor.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { noteFileText, useApp } from './support/use_app.mjs';
import { XInput } from './support/x_input.mjs';

const id = 'faults-note';
const head = `---\nid: ${id}\n---\n`;

describe('faults mended in the application window', () => {
  const app = useApp({ notes: { 'Faults.md': `${head}# Faults\n\nlast line` } });
  let input;
  const keys = (...names) => input.keysToWindow(...names);
  const type = (text) => input.typeToWindow(text);
  const body = () => noteFileText(app.folder, id).slice(head.length);
  const waitForBody = (text) => waitUntil(() => body() === text, { what: JSON.stringify(text), timeoutMs: 30_000 });

  // Ends the note with `text` typed on a new last line, then waits for it on disk.
  async function typeAtEnd(lines, expected) {
    await app.waitFor('document.activeElement?.matches(".cm-content")');
    keys('ctrl+End');
    for (const [index, line] of lines.entries()) {
      if (index > 0 || line !== '') keys('Return');
      if (typeof line === 'string') type(line);
      else keys(...line.keys);
    }
    await waitForBody(expected);
  }

  test('a slash in a code block and Enter after a lone slash stay plain text', async () => {
    input = await XInput.attach(app);
    await app.waitFor('document.querySelector(".cm-content")?.textContent.includes("last line")');
    const start = '# Faults\n\nlast line';
    // "cd /" then Enter in a shell block: a new line, no heading.
    await typeAtEnd(['```bash', 'cd /', 'ls'], `${start}\n\`\`\`bash\ncd /\nls`);
    keys('ctrl+End');
    keys('Return');
    type('```');
    keys('Return');
    type('see /');
    await app.waitFor('document.querySelector(".cm-tooltip-autocomplete")');
    keys('Return');
    type('done');
    await waitForBody(`${start}\n\`\`\`bash\ncd /\nls\n\`\`\`\nsee /\ndone`);
  });

  test('Tab on a numbered item nests it under the item above', async () => {
    keys('ctrl+a', 'Delete');
    type('# Faults');
    keys('Return');
    type('1. alpha');
    keys('Return');
    type('beta');
    keys('Tab');
    await waitForBody('# Faults\n1. alpha\n   2. beta');
  });

  test('keys typed while a version comparison shows never reach the note', async () => {
    const before = '# Faults\n1. alpha\n   2. beta';
    keys('ctrl+shift+s');
    await waitUntil(async () => (await app.invoke('list_note_versions', { id })).ok?.length === 1, { what: 'a saved version' });
    keys('ctrl+End');
    type(' x');
    await waitForBody(`${before} x`);
    // With the panel open a second version shows its comparison in the
    // editor's place; the focus leaves the hidden editor for it.
    keys('ctrl+alt+h');
    await app.waitFor('document.querySelector(".history-panel")');
    keys('ctrl+shift+s');
    await app.waitFor('document.querySelector(".version-diff") && document.querySelector(".editor-surface.hidden")');
    await app.waitFor('document.activeElement?.matches(".version-diff")');
    type('abc');
    // Closing the panel brings the editor back; what is typed then lands.
    keys('ctrl+alt+h');
    await app.waitFor('!document.querySelector(".version-diff")');
    await app.run('document.querySelector(".editor-pane-stack[data-pane=primary] .cm-content").focus();');
    keys('ctrl+End');
    type(' z');
    await waitForBody(`${before} x z`);
    assert.equal(/abc|cba/.test(body()), false, body());
  });
});
