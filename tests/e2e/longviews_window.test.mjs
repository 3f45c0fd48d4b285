// The palette, the Collections view and the tag column over many notes in
// the real window, with real X keys, wheel turns and clicks: a rare query
// typed key by key finds its one note and opens it at the match, the arrow
// keys keep the active result in view, the wheel reaches a card and a tag far
// down, and what was typed is read back from the note's file.
import assert from 'node:assert/strict';
import { mkdirSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { noteFileText, useApp } from './support/use_app.mjs';
import { XInput, xdotool } from './support/x_input.mjs';

const count = 1200;
const pad = (n) => String(n).padStart(4, '0');

// Note 0000 is the newest; each has a tag of 300, a line with a word of its
// own and a record.
function writeNotes(folder) {
  mkdirSync(folder, { recursive: true });
  const now = Date.now() / 1000;
  for (let i = 0; i < count; i++) {
    const file = join(folder, `card-${pad(i)}.md`);
    writeFileSync(
      file,
      `---\nid: card-${pad(i)}\ntags: [topic${i % 300}]\n---\n# Card ${pad(i)}\n\nWords of card ${i}.\nKept in the **drawer** q${i}x today.\n\n:::book\nshelf: s${i % 8}\nBook of card ${pad(i)}\n:::\n`
    );
    utimesSync(file, now - i * 60, now - i * 60);
  }
}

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

  // The centre and text of the first element matching `selector` inside the
  // scroll box `box`, at least a third of the way down it.
  const belowMiddle = (box, selector) =>
    app.run(
      `const view = document.querySelector(arguments[0]).getBoundingClientRect();
       const row = [...document.querySelectorAll(arguments[1])].find((each) => { const b = each.getBoundingClientRect(); return b.top > view.top + view.height / 3 && b.bottom < view.bottom; });
       if (!row) return null; const b = row.getBoundingClientRect();
       return { x: b.left + b.width / 2, y: b.top + b.height / 2, text: row.textContent.trim() };`,
      box,
      selector
    );

  // Real wheel turns over the scroll box until it is scrolled past `below`
  // px, then until it stays put over a few frames.
  async function wheelDown(box, below) {
    const middle = await app.run('const b = document.querySelector(arguments[0]).getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2];', box);
    input.move(middle[0], middle[1]);
    let turns = 0;
    while (!(await app.run('return document.querySelector(arguments[0]).scrollTop > arguments[1];', box, below))) {
      assert.ok(turns++ < 100, `${box} did not scroll past ${below} px`);
      xdotool('click', '--repeat', '10', '--delay', '20', '5');
    }
    const top = () => app.run('return document.querySelector(arguments[0]).scrollTop;', box);
    for (let last = await top(), still = 0; still < 3; ) {
      await app.frames(3);
      const now = await top();
      still = now === last ? still + 1 : 0;
      last = now;
    }
  }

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
    await wheelDown('.collections-workspace', 20_000);
    await app.waitFor('document.querySelectorAll(".record-card").length < 120');
    let card;
    for (let tries = 0; tries < 50 && !(card = await belowMiddle('.collections-workspace', '.record-card')); tries++) await app.frames();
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
    await wheelDown('.tag-column-scroller', 3_000);
    await app.waitFor('document.querySelectorAll(".tag-rows > *").length < 100');
    let row;
    for (let tries = 0; tries < 50 && !(row = await belowMiddle('.tag-column-scroller', '.tag-rows > .tag-button')); tries++) await app.frames();
    assert.ok(row, 'a tag row below the middle of the view');
    const label = /Topic\d+/.exec(row.text)[0];
    const number = Number(label.slice('Topic'.length));
    input.click(row.x, row.y);
    const titles = [0, 1, 2, 3].map((k) => `Card ${pad(number + 300 * k)}`);
    await app.waitFor(`JSON.stringify([...document.querySelectorAll(".note-button .note-title")].map((each) => each.textContent)) === ${JSON.stringify(JSON.stringify(titles))}`);
    assert.equal(await app.run('return document.querySelector(".tag-rows > .tag-button.active .tag-button-label")?.textContent;'), label);
  });
});
