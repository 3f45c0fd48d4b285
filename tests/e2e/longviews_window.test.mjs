// The palette, the Collections view and the tag column over many notes in
// the real window, with real X keys, wheel turns and clicks: a rare query
// typed key by key finds its one note and opens it at the match, the arrow
// keys keep the active result in view, the wheel reaches a card and a tag far
// down, and what was typed is read back from the note's file.
import assert from 'node:assert/strict';
import { before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { rowBelowMiddle, wheelDown, writeNoteFolder } from './support/long_lists.mjs';
import { noteFileText, useApp } from './support/use_app.mjs';
import { XInput } from './support/x_input.mjs';

const count = 1200;
const pad = (n) => String(n).padStart(4, '0');

// Note 0000 is the newest; each has a tag of 300, a line with a word of its
// own and a record.
const writeNotes = (folder) =>
  writeNoteFolder(folder, count, (i) => ({
    stem: `card-${pad(i)}`,
    text: `---\nid: card-${pad(i)}\ntags: [topic${i % 300}]\n---\n# Card ${pad(i)}\n\nWords of card ${i}.\nKept in the **drawer** q${i}x today.\n\n:::book\nshelf: s${i % 8}\nBook of card ${pad(i)}\n:::\n`
  }));

describe('palette, collections and tags over many notes in the real window', () => {
  const app = useApp({ notes: writeNotes });
  let input;

  before(async () => {
    input = await XInput.attach(app);
    // The palette's search keys and the records are read after the first paint.
    await app.waitFor('[...document.querySelectorAll(".tag-button")].some((each) => each.textContent.includes("All Collections") && /\\d/.test(each.textContent))', 60_000);
  });

  const centre = (selector, text) =>
    app.run(
      `const element = [...document.querySelectorAll(arguments[0])].find((each) => each.textContent.includes(arguments[1]));
       if (!element) return null; const b = element.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2];`,
      selector,
      text
    );

  test('a rare query typed key by key finds its one note, Enter opens it at the match, and typing there is stored', async () => {
    input.activate();
    input.keys('ctrl+k');
    await app.waitFor('document.activeElement?.classList.contains("command-palette-input")');
    input.type('q1107x today');
    await app.waitFor('document.activeElement.value === "q1107x today" && document.querySelector(".command-palette-section-detail")?.textContent === "1 match in 1 note"');
    assert.deepEqual(await app.run('return [...document.querySelectorAll(".palette-note-title")].map((each) => each.textContent);'), ['Card 1107']);
    input.keys('Return');
    await app.waitFor('!document.querySelector(".command-palette") && document.querySelector(".cm-content").textContent.startsWith("# Card 1107")');
    await app.waitFor('document.activeElement?.closest(".cm-content") !== null');
    input.type('found ');
    const id = 'card-1107';
    await waitUntil(() => noteFileText(app.folder, id).includes('Kept in the **drawer** found q1107x today.'), { timeoutMs: 30_000, what: 'the typed text in the file' });
  });

  test('Arrow Down walks the palette results with the active one in view, and stops at the last', async () => {
    input.keys('ctrl+k');
    await app.waitFor('document.activeElement?.classList.contains("command-palette-input")');
    input.type('card 11');
    await app.waitFor('document.activeElement.value === "card 11" && document.querySelectorAll(".palette-note-card").length === 8');
    const total = await app.run('return document.querySelectorAll("[data-palette-result-index]").length;');
    for (let index = 1; index < total + 2; index++) {
      input.keys('Down');
      const wanted = Math.min(index, total - 1);
      await app.waitFor(`(() => {
        const active = document.querySelector('[data-palette-result-index="${wanted}"]');
        if (!active?.classList.contains('active')) return false;
        const view = document.querySelector('.command-palette-results').getBoundingClientRect();
        const box = active.getBoundingClientRect();
        return box.top >= view.top - 1 && box.bottom <= view.bottom + 1;
      })()`);
    }
    input.keys('Escape');
    await app.waitFor('!document.querySelector(".command-palette")');
  });

  test('the wheel reaches a record card far down; a press opens its note, and typing is stored', async () => {
    const collections = await centre('.tag-button', 'All Collections');
    input.click(collections[0], collections[1]);
    await app.waitFor('document.querySelector(".record-card") !== null');
    await wheelDown(app, input, '.collections-workspace', 20_000);
    await app.waitFor('document.querySelectorAll(".record-card").length < 120');
    const card = await rowBelowMiddle(app, '.collections-workspace', '.record-card');
    assert.ok(card, 'a card below the middle of the view');
    const number = Number(/Book of card (\d+)/.exec(card.text)[1]);
    assert.ok(number > 300, `${card.text} is far down`);
    input.click(card.x, card.y);
    await app.waitFor(`!document.querySelector(".collections-workspace") && document.querySelector(".cm-content").textContent.startsWith("# Card ${pad(number)}")`);
    await app.waitFor('document.activeElement?.closest(".cm-content") !== null');
    input.keys('ctrl+End');
    input.type(' stored');
    const id = `card-${pad(number)}`;
    await waitUntil(() => noteFileText(app.folder, id).endsWith(':::\n stored'), { timeoutMs: 30_000, what: 'the typed text in the file' });
  });

  test('the wheel reaches a tag far down in the tag column; a press shows its notes', async () => {
    await wheelDown(app, input, '.tag-column-scroller', 3_000);
    await app.waitFor('document.querySelectorAll(".tag-rows > *").length < 100');
    const row = await rowBelowMiddle(app, '.tag-column-scroller', '.tag-rows > .tag-button');
    assert.ok(row, 'a tag row below the middle of the view');
    const label = /Topic\d+/.exec(row.text)[0];
    const number = Number(label.slice('Topic'.length));
    input.click(row.x, row.y);
    const titles = [0, 1, 2, 3].map((k) => `Card ${pad(number + 300 * k)}`);
    await app.waitFor(`JSON.stringify([...document.querySelectorAll(".note-button .note-title")].map((each) => each.textContent)) === ${JSON.stringify(JSON.stringify(titles))}`);
    assert.equal(await app.run('return document.querySelector(".tag-rows > .tag-button.active .tag-button-label")?.textContent;'), label);
  });
});
