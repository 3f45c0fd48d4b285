// The Collections view of thousands of records and the tag column of
// hundreds of tags in Chromium with the fake bridge: only the cards and rows
// near the view are in the document, yet scrolling reaches every card in its
// column and group and every tag in order, Tab walks a column or the tags
// with each in view, and a card or tag far down does what it does.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openPage } from './support/index.mjs';

const count = 2400;
const now = Date.now();
// Cards of one to four lines of text, a shelf field of eight values.
const notes = Array.from({ length: count }, (_, i) => {
  const id = `n${i}`;
  const text = Array.from({ length: 1 + (i % 4) }, (_, line) => `Record ${i} line ${line}`).join('\n');
  return {
    id,
    title: `Note ${i}`,
    excerpt: '',
    updatedAt: String(now - i * 60_000),
    tags: [`topic${i % 600}`],
    content: `---\nid: ${id}\ntags: [topic${i % 600}]\n---\n# Note ${i}\n\n:::book\nshelf: s${i % 8}\n${text}\n:::\n`
  };
});
const handlers = {
  initialize_notes_store: { path: '/n', notes, archivedNotes: [], recentlyDeletedNotes: [], icloudPlaceholders: 0 },
  read_tag_customization: '{}',
  'plugin:window|is_fullscreen': false
};

let app;
before(async () => {
  app = await openPage({ viewport: { width: 1400, height: 900 }, fakeBridge: { handlers } });
  await app.page.waitForSelector('.note-button');
  await app.page.waitForSelector('.tag-button:has-text("All Collections") >> text=/\\d/');
  await app.page.click('.tag-button:has-text("All Collections")');
  await app.page.waitForSelector('.record-card');
});
after(async () => {
  await app?.close();
});

// The groups and cards in the document: per group its key and per column
// the record numbers of its cards, in order.
const rendered = () =>
  app.page.$$eval('.collections-group', (groups) =>
    groups.map((group) => ({
      key: group.getAttribute('aria-label'),
      columns: [...group.querySelectorAll('.collections-column')].map((column) =>
        [...column.querySelectorAll('.record-card-text')].map((text) => Number(/Record (\d+)/.exec(text.textContent)[1]))
      )
    }))
  );

// Scrolls the view and waits until the cards in the document cover it.
async function scrollTo(top) {
  await app.page.evaluate((y) => {
    const scroller = document.querySelector('.collections-workspace');
    scroller.scrollTop = y;
  }, top);
  await app.page.waitForFunction(() => {
    const scroller = document.querySelector('.collections-workspace');
    const view = scroller.getBoundingClientRect();
    const cards = [...scroller.querySelectorAll('.record-card')].map((card) => card.getBoundingClientRect());
    if (cards.length === 0) return false;
    const atEnd = scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1;
    return Math.min(...cards.map((card) => card.top)) <= Math.max(view.top, view.top + 200 - scroller.scrollTop) &&
      (Math.max(...cards.map((card) => card.bottom)) >= view.bottom || atEnd);
  });
}

const atEnd = () =>
  app.page.evaluate(() => {
    const scroller = document.querySelector('.collections-workspace');
    return scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1;
  });

// Scrolls from the top to the end in steps of less than a view and gathers
// what each column of each group showed, checking that each window goes on
// from the one before.
async function walkToEnd() {
  const seen = new Map();
  for (let top = 0; ; top += 700) {
    await scrollTo(top);
    const groups = await rendered();
    const cards = groups.flatMap((group) => group.columns.flat()).length;
    assert.ok(cards < 120, `${cards} cards in the document at ${top}`);
    for (const group of groups) {
      if (!seen.has(group.key)) seen.set(group.key, group.columns.map(() => []));
      group.columns.forEach((column, at) => {
        const known = seen.get(group.key)[at];
        if (column.length === 0) return;
        const from = known.length === 0 ? 0 : known.lastIndexOf(column[0]);
        assert.ok(from >= 0 || known.length === 0, `${group.key} column ${at} at ${top} starts with ${column[0]}, not seen before`);
        known.splice(from, known.length - from, ...column);
      });
    }
    if (await atEnd()) break;
  }
  return seen;
}

const columnCount = () =>
  app.page.evaluate(() => Math.max(1, Math.floor((document.querySelector('.collections-body').clientWidth + 16) / 316)));

describe('virtual collections view', () => {
  test('renders only the cards near the view and reaches every card in its column', async () => {
    const columns = await columnCount();
    assert.ok(columns >= 3);
    const seen = await walkToEnd();
    assert.deepEqual([...seen.keys()], ['All Records']);
    const dealt = Array.from({ length: columns }, (_, at) => Array.from({ length: count }, (_, i) => i).filter((i) => i % columns === at));
    assert.deepEqual(seen.get('All Records'), dealt);
    assert.deepEqual(app.pageErrors, []);
  });

  test('grouped by a field, every group and every card comes in order', async () => {
    await app.page.selectOption('.collections-group-by select', 'shelf');
    await app.page.waitForSelector('.collections-group-heading');
    const columns = await columnCount();
    const seen = await walkToEnd();
    assert.deepEqual([...seen.keys()], Array.from({ length: 8 }, (_, i) => `s${i}`));
    for (const [key, found] of seen) {
      const records = Array.from({ length: count }, (_, i) => i).filter((i) => `s${i % 8}` === key);
      assert.deepEqual(found, Array.from({ length: columns }, (_, at) => records.filter((_, index) => index % columns === at)), key);
    }
    await app.page.selectOption('.collections-group-by select', 'none');
    await app.page.waitForFunction(() => !document.querySelector('.collections-group-heading'));
  });

  test('Tab walks down a column past the cards first shown, each focused card in view', async () => {
    await scrollTo(0);
    await app.page.locator('.record-card').first().focus();
    const columns = await columnCount();
    for (let step = 1; step <= 40; step++) {
      await app.page.keyboard.press('Tab');
      await app.page.waitForFunction((wanted) => {
        const card = document.activeElement?.closest('.record-card');
        if (!card || !card.textContent.includes(`Record ${wanted} line`)) return false;
        const view = document.querySelector('.collections-workspace').getBoundingClientRect();
        const box = card.getBoundingClientRect();
        return box.top >= view.top && box.bottom <= view.bottom;
      }, step * columns);
    }
  });

  test('a card far down opens its note at the record', async () => {
    await scrollTo(30_000);
    const record = await app.page.evaluate(() => {
      const view = document.querySelector('.collections-workspace').getBoundingClientRect();
      const card = [...document.querySelectorAll('.record-card')].find((each) => each.getBoundingClientRect().top > view.top + view.height / 3);
      return Number(/Record (\d+)/.exec(card.textContent)[1]);
    });
    await app.page.locator('.record-card', { hasText: `Record ${record} line 0` }).click();
    await app.page.waitForFunction(() => !document.querySelector('.collections-workspace'));
    await app.page.waitForFunction((title) => document.querySelector('.cm-content')?.textContent.includes(title), `Record ${record} line 0`);
  });
});

describe('virtual tag column', () => {
  const tagRows = () => app.page.$$eval('.tag-rows > .tag-button', (rows) => rows.map((row) => row.querySelector('.tag-button-label').textContent));
  async function scrollTags(top) {
    await app.page.evaluate((y) => (document.querySelector('.tag-column-scroller').scrollTop = y), top);
    await app.page.waitForFunction(() => {
      const scroller = document.querySelector('.tag-column-scroller');
      const view = scroller.getBoundingClientRect();
      const rows = [...document.querySelectorAll('.tag-rows > .tag-button')].map((row) => row.getBoundingClientRect());
      const atEnd = scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1;
      return rows.length > 0 && (rows[0].top <= view.top || scroller.scrollTop < 400) && (rows.at(-1).bottom >= view.bottom || atEnd);
    });
  }

  before(async () => {
    await app.page.click('.tag-button:has-text("All Notes")');
    await app.page.waitForSelector('.note-button');
  });

  test('renders only the rows near the view and reaches every tag in order', async () => {
    const seen = [];
    for (let top = 0; ; top += 500) {
      await scrollTags(top);
      const rows = await tagRows();
      assert.ok(rows.length < 100, `${rows.length} tag rows in the document`);
      const from = seen.length === 0 ? 0 : seen.lastIndexOf(rows[0]);
      assert.ok(from >= 0, `tags at ${top} start with ${rows[0]}, not seen before`);
      seen.splice(from, seen.length - from, ...rows);
      const end = await app.page.evaluate(() => {
        const scroller = document.querySelector('.tag-column-scroller');
        return scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1;
      });
      if (end) break;
    }
    const expected = Array.from({ length: 600 }, (_, i) => `Topic${i}`);
    assert.deepEqual([...seen].sort(), [...expected].sort());
    assert.equal(new Set(seen).size, 600);
  });

  test('Tab walks the tag rows with each focused row in view, and a tag far down selects its notes', async () => {
    await scrollTags(0);
    const first = await tagRows();
    await app.page.locator('.tag-rows > .tag-button').first().focus();
    for (let step = 1; step < 60; step++) {
      await app.page.keyboard.press('Tab');
      await app.page.waitForFunction(() => {
        const row = document.activeElement?.closest('.tag-rows > .tag-button');
        if (!row) return false;
        const view = document.querySelector('.tag-column-scroller').getBoundingClientRect();
        const box = row.getBoundingClientRect();
        return box.top >= view.top && box.bottom <= view.bottom;
      });
    }
    const focused = await app.page.evaluate(() => document.activeElement.querySelector('.tag-button-label').textContent);
    assert.ok(!first.slice(0, 40).includes(focused), `${focused} was among the first rows`);
    await app.page.keyboard.press('Enter');
    await app.page.waitForFunction(
      (tag) => [...document.querySelectorAll('.note-button .note-title')].length > 0 &&
        document.querySelector('.tag-rows > .tag-button.active .tag-button-label')?.textContent === tag,
      focused
    );
    const number = Number(focused.slice('Topic'.length));
    const titles = await app.page.$$eval('.note-button .note-title', (rows) => rows.map((row) => row.textContent));
    assert.deepEqual(titles, [0, 1, 2, 3].map((k) => `Note ${number + 600 * k}`));
  });
});
