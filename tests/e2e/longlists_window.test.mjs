// The long lists in the real window, with real X wheel turns, clicks and
// keys: the note list and the todos view keep only the rows near their view
// in the document, a row reached by the wheel far down opens or edits its
// note, what was typed is read back from the note's file, and the edited
// note's row leads the list with its new title.
import assert from 'node:assert/strict';
import { before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { rowBelowMiddle, wheelDown, writeNoteFolder } from './support/long_lists.mjs';
import { noteFileText, useApp } from './support/use_app.mjs';
import { XInput } from './support/x_input.mjs';

const count = 1200;
const pad = (n) => String(n).padStart(4, '0');

// Row 0000 is the newest note; every tenth note has a todo.
const writeRows = (folder) =>
  writeNoteFolder(folder, count, (i) => ({
    stem: `row-${pad(i)}`,
    text: `---\nid: row-${pad(i)}\n---\n# Row ${pad(i)}\n\nWords of row ${i}.\n${i % 10 === 0 ? `\n- [ ] task ${i}\n` : ''}`
  }));

describe('long lists in the real window', () => {
  const app = useApp({ notes: writeRows });
  let input;

  before(async () => {
    input = await XInput.attach(app);
  });

  test('the wheel brings a note far down into view; a press opens it, Tab moves the focus down in view, and typing is stored', async () => {
    await wheelDown(app, input, '.notes-column', 40_000);
    await app.waitFor('document.querySelectorAll(".note-list > *").length < 80');
    const row = await rowBelowMiddle(app, '.notes-column', '.note-button', '.note-title');
    assert.ok(row, 'a row below the middle of the view');
    const number = Number(/Row (\d+)/.exec(row.text)[1]);
    assert.ok(number > 300, `${row.text} is far down`);
    input.click(row.x, row.y);
    await app.waitFor(`document.querySelector(".cm-content").textContent.startsWith(${JSON.stringify(`# ${row.text}`)})`);
    await app.waitFor(`document.querySelector(".note-button.active .note-title")?.textContent === ${JSON.stringify(row.text)}`);

    // Tab from the opened row moves the focus down the list, each row in view.
    await app.run('document.querySelector(".note-button.active").focus(); return true;');
    input.activate();
    input.keys(...Array.from({ length: 12 }, () => 'Tab'));
    const wanted = `Row ${pad(number + 12)}`;
    await app.waitFor(`document.activeElement?.querySelector?.(".note-title")?.textContent === ${JSON.stringify(wanted)}`);
    await app.waitFor(`(() => { const view = document.querySelector(".notes-column").getBoundingClientRect(); const b = document.activeElement.getBoundingClientRect(); return b.top >= view.top && b.bottom <= view.bottom; })()`);

    // A press on the opened note's text, then typing at its end (the empty
    // line after its last line): it is stored in its file.
    const line = await app.run('const b = [...document.querySelectorAll(".cm-content .cm-line")].at(-1).getBoundingClientRect(); return [b.left + 20, b.top + b.height / 2];');
    input.click(line[0], line[1]);
    await app.waitFor('document.activeElement?.closest(".cm-content") !== null');
    input.keys('ctrl+End');
    input.type(' stored');
    const id = `row-${pad(number)}`;
    await waitUntil(() => noteFileText(app.folder, id).endsWith('\n stored'), { timeoutMs: 30_000, what: 'the typed text in the file' });
    assert.match(noteFileText(app.folder, id), new RegExp(`^---\\nid: ${id}\\n---\\n# Row ${pad(number)}\\n\\nWords of row ${number}\\.\\n(?:[^]*\\n)? stored$`));

    // The note is the newest now: its row leads the list, and what is typed
    // into its title line shows in that row and is stored.
    input.keys('ctrl+Home', 'End');
    input.type(' edited');
    const title = `Row ${pad(number)} edited`;
    await app.run('document.querySelector(".notes-column").scrollTop = 0; return true;');
    await app.waitFor(`document.querySelector(".note-list .note-button .note-title")?.textContent === ${JSON.stringify(title)}`);
    await app.waitFor(`document.querySelector(".note-button.active .note-title")?.textContent === ${JSON.stringify(title)}`);
    await waitUntil(() => noteFileText(app.folder, id).includes(`\n# ${title}\n`), { timeoutMs: 30_000, what: 'the typed title in the file' });
  });

  test('the todos view: the wheel reaches a todo far down, and typing in its row is stored in its note', async () => {
    const todos = await app.run('const b = [...document.querySelectorAll(".tag-button")].find((each) => each.textContent.includes("All Todos")).getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2];');
    input.click(todos[0], todos[1]);
    await app.waitFor('document.querySelector(".todo-row .cm-content") !== null');
    await wheelDown(app, input, '.todos-workspace', 4_000);
    await app.waitFor('document.querySelectorAll(".todos-list > *").length < 50');
    const row = await rowBelowMiddle(app, '.todos-workspace', '.todo-row .cm-content', '.cm-line');
    assert.ok(row, 'a todo row below the middle of the view');
    const number = Number(/task (\d+)/.exec(row.text)[1]);
    assert.ok(number > 300, `${row.text} is far down`);
    input.click(row.x, row.y);
    await app.waitFor('document.activeElement?.closest(".todo-row") !== null');
    input.keys('End');
    input.type(' now');
    const id = `row-${pad(number)}`;
    await waitUntil(() => noteFileText(app.folder, id).includes(`- [ ] task ${number} now`), { timeoutMs: 30_000, what: 'the typed text in the file' });
    assert.match(noteFileText(app.folder, id), new RegExp(`- \\[ \\] task ${number} now`));
  });
});
