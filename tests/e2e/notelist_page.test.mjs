// The long lists of thousands of notes in Chromium with the fake bridge: only
// the rows near the view are in the document, and in the note list groups,
// pinned rows, keyboard moves, scrolling and swipes behave as in a full
// list; in the todos view every todo is reached and a row far down edits.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openPage } from './support/index.mjs';

const count = 3000;
const now = Date.now();
const dayMs = 86_400_000;
// Newest first: three pinned notes, then one note an hour over 125 days.
const notes = Array.from({ length: count }, (_, i) => {
  const id = `n${i}`;
  const title = `Note ${i}`;
  const pinned = i % 1000 === 500 ? 'pinned: true\n' : '';
  const excerpt = i % 3 === 0 ? `A longer excerpt of note ${i} `.repeat(6) : `Short ${i}`;
  return {
    id,
    title,
    excerpt,
    updatedAt: String(now - i * (dayMs / 24)),
    tags: [`tag${i % 7}`],
    content: `---\nid: ${id}\ntags: [tag${i % 7}]\n${pinned}---\n# ${title}\n\n${excerpt}${i % 10 === 0 ? `\n- [ ] task ${i}` : ''}`
  };
});
const handlers = {
  initialize_notes_store: { path: '/n', notes, archivedNotes: [], recentlyDeletedNotes: [], icloudPlaceholders: 0 },
  read_tag_customization: '{}',
  write_note_preserve_mtime: ({ id, content }) => ({ ...notes.find((note) => note.id === id), content }),
  'plugin:window|is_fullscreen': false
};

let app;
before(async () => {
  app = await openPage({ fakeBridge: { handlers } });
  await app.page.waitForSelector('.note-button');
});
after(async () => {
  await app?.close();
});

// What the list holds: titles and labels of the rows in the document, in order.
const rendered = () =>
  app.page.$$eval('.note-list > *', (rows) =>
    rows.map((row) => row.querySelector('.note-title')?.textContent ?? `[${row.textContent.trim()}]`)
  );
// Scrolls a list's scroll box and waits until the rows in the document
// cover its view.
async function scrollBox(scrollerSelector, listSelector, top) {
  await app.page.evaluate(([selector, y]) => {
    const scroller = document.querySelector(selector);
    scroller.scrollTop = y === 'end' ? scroller.scrollHeight : y;
  }, [scrollerSelector, top]);
  await app.page.waitForFunction(([scrollerAt, listAt]) => {
    const scroller = document.querySelector(scrollerAt);
    const view = scroller.getBoundingClientRect();
    const list = document.querySelector(listAt);
    const rows = list.children;
    if (rows.length === 0) return false;
    const first = rows[0].getBoundingClientRect();
    const last = rows[rows.length - 1].getBoundingClientRect();
    // A list below a header starts inside the view.
    const fromStart = getComputedStyle(list).paddingTop === '0px' && first.top <= view.bottom;
    // At the end the last row may stop short of the view by the list's
    // bottom padding; rows still left from the previous window stop far
    // above it.
    const atEnd = scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 20;
    return (first.top <= view.top + 60 || fromStart) && (last.bottom >= view.bottom || (atEnd && last.bottom >= view.bottom - 100));
  }, [scrollerSelector, listSelector]);
}
const scrollList = (top) => scrollBox('.notes-column', '.note-list', top);
// Waits until the row with the title is in the document and inside the
// scroll box's view.
const waitForVisibleRow = (title) =>
  app.page.waitForFunction((wanted) => {
    const scroller = document.querySelector('.notes-column').getBoundingClientRect();
    const row = [...document.querySelectorAll('.note-button')].find((each) => each.querySelector('.note-title').textContent === wanted);
    if (!row) return false;
    const box = row.getBoundingClientRect();
    return box.top >= scroller.top && box.bottom <= scroller.bottom;
  }, title);

// The title of the note row at the middle of the scroll box's view.
const middleRowTitle = () =>
  app.page.evaluate(() => {
    const view = document.querySelector('.notes-column').getBoundingClientRect();
    const row = document.elementFromPoint(view.left + view.width / 2, view.top + view.height / 2)?.closest('.note-swipe-row');
    return row?.querySelector('.note-title').textContent ?? null;
  });

describe('virtual note list', () => {
  test('renders only the rows near the view, pinned notes and date groups first', async () => {
    const rows = await rendered();
    assert.ok(rows.length < 60, `${rows.length} rows in the document`);
    assert.deepEqual(rows.slice(0, 5), ['[Pinned]', 'Note 500', 'Note 1500', 'Note 2500', '[Today]']);
    assert.equal(rows[5], 'Note 0');
    assert.deepEqual(app.pageErrors, []);
  });

  test('counts the todos once they are read after the first paint', async () => {
    const todosCount = () =>
      app.page.evaluate(() => {
        const button = [...document.querySelectorAll('.tag-button')].find((each) => each.textContent.includes('All Todos'));
        return button.querySelector('.tag-button-count').textContent;
      });
    await app.page.waitForFunction(() =>
      [...document.querySelectorAll('.tag-button')].some((each) => each.textContent.includes('All Todos') && each.textContent.includes(String(300)))
    );
    assert.equal(await todosCount(), '300');
  });

  test('keeps the groups and every row in order while scrolling to the end', async () => {
    const seen = [];
    for (let top = 0; ; top += 1400) {
      await scrollList(top);
      const rows = await rendered();
      assert.ok(rows.length < 80, `${rows.length} rows in the document`);
      // Consecutive windows overlap (each reaches 600 px beyond the view), so
      // the rows seen join up without a gap.
      const from = seen.length === 0 ? 0 : seen.lastIndexOf(rows[0]);
      assert.ok(from >= 0, `window at ${top} starts with ${rows[0]}, not seen before`);
      seen.splice(from, seen.length - from, ...rows);
      const atEnd = await app.page.evaluate(() => {
        const scroller = document.querySelector('.notes-column');
        return scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1;
      });
      if (atEnd) break;
    }
    const titles = seen.filter((row) => !row.startsWith('['));
    const unpinned = notes.filter((_, i) => i % 1000 !== 500).map((note) => note.title);
    assert.deepEqual(titles, ['Note 500', 'Note 1500', 'Note 2500', ...unpinned]);
    const labels = seen.filter((row) => row.startsWith('['));
    assert.deepEqual(labels.slice(0, 4), ['[Pinned]', '[Today]', '[Yesterday]', '[Previous 7 Days]']);
    assert.equal(new Set(labels).size, labels.length);
    assert.equal(seen.at(-1), `Note ${count - 1}`);
  });

  test('moves the focus row by row with Tab and Shift+Tab, each focused row scrolled into view', async () => {
    await scrollList(0);
    await waitForVisibleRow('Note 0');
    await app.page.focus('.note-list > :nth-child(6) .note-button');
    for (let i = 1; i <= 40; i++) await app.page.keyboard.press('Tab');
    const focused = () => app.page.evaluate(() => document.activeElement?.querySelector?.('.note-title')?.textContent ?? null);
    // The Today and Yesterday labels lie between Note 0 and Note 40.
    assert.equal(await focused(), 'Note 40');
    await waitForVisibleRow('Note 40');
    for (let i = 1; i <= 40; i++) await app.page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'Note 0');
    await waitForVisibleRow('Note 0');
  });

  test('opens a note far down the list and keeps it marked when its row comes back', async () => {
    await scrollList(150_000);
    const title = await middleRowTitle();
    await app.page.click(`.note-button:has(.note-title:text-is("${title}"))`);
    await app.page.waitForFunction((wanted) => document.querySelector('.note-button.active .note-title')?.textContent === wanted, title);
    await scrollList(0);
    await waitForVisibleRow('Note 0');
    assert.equal(await app.page.$('.note-button.active'), null);
    await scrollList(150_000);
    await app.page.waitForFunction((wanted) => document.querySelector('.note-button.active .note-title')?.textContent === wanted, title);
  });

  test('swipes a row far down open with the wheel, and it stays open after scrolling away and back', async () => {
    await scrollList(90_000);
    const title = await middleRowTitle();
    const row = `.note-swipe-row:has(.note-title:text-is("${title}"))`;
    const box = await app.page.locator(row).boundingBox();
    await app.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await app.page.mouse.wheel(100, 0);
    await app.page.waitForSelector(`${row}.swiped`);
    await scrollList(0);
    await waitForVisibleRow('Note 0');
    await scrollList(90_000);
    await app.page.waitForSelector(`${row}.swiped`);
    await app.page.click(`${row} .note-swipe-pin`);
    // Pinned, the note joins the Pinned group at the top.
    await scrollList(0);
    await app.page.waitForFunction(
      (wanted) => {
        const labels = [...document.querySelector('.note-list').children].map(
          (each) => each.querySelector('.note-title')?.textContent ?? `[${each.textContent.trim()}]`
        );
        return labels.indexOf(wanted) > 0 && labels.indexOf(wanted) < labels.indexOf('[Today]');
      },
      title
    );
  });

  test('typing into the open note changes its row in place, and a second excerpt line moves the rows after it down', async () => {
    await scrollList(0);
    await waitForVisibleRow('Note 1');
    await app.page.click('.note-button:has(.note-title:text-is("Note 1"))');
    await app.page.waitForFunction(() => document.querySelector('.note-button.active .note-title')?.textContent === 'Note 1');
    const rowBox = (title) =>
      app.page.evaluate((wanted) => {
        const row = [...document.querySelectorAll('.note-swipe-row')].find((each) => each.querySelector('.note-title').textContent === wanted);
        const box = row?.getBoundingClientRect();
        return box ? { top: box.top, bottom: box.bottom, height: box.height } : null;
      }, title);
    const listHeight = () => app.page.evaluate(() => document.querySelector('.note-list').getBoundingClientRect().height);
    // The first key makes the note the newest; it goes first, before Note 0.
    await app.page.click('.cm-content');
    await app.page.keyboard.press('Control+End');
    await app.page.keyboard.type(' a');
    await app.page.waitForFunction(() => document.querySelector('.note-button.active .note-excerpt')?.textContent === 'Short 1 a');
    const oneLine = await rowBox('Note 1');
    const heightBefore = await listHeight();
    assert.ok((await rowBox('Note 0')).top > oneLine.bottom, 'Note 0 comes after the edited note');
    // Typed on, the excerpt wraps onto a second line.
    await app.page.keyboard.type(' with words enough to wrap the excerpt of the row onto its second line');
    await app.page.waitForFunction(() => document.querySelector('.note-button.active .note-excerpt')?.textContent.endsWith('second line'));
    await app.page.waitForFunction((before) => {
      const rows = [...document.querySelectorAll('.note-swipe-row')];
      const edited = rows.find((each) => each.querySelector('.note-title').textContent === 'Note 1').getBoundingClientRect();
      const next = rows.find((each) => each.querySelector('.note-title').textContent === 'Note 0').getBoundingClientRect();
      return edited.height > before.height + 5 && Math.abs(next.top - (edited.bottom + 2)) < 1;
    }, oneLine);
    const twoLines = await rowBox('Note 1');
    // The list grew by the row's growth alone: the rows below it, in the
    // document or not, kept their heights.
    assert.ok(Math.abs((await listHeight()) - heightBefore - (twoLines.height - oneLine.height)) < 1);
    await scrollList('end');
    assert.equal((await rendered()).at(-1), `Note ${count - 1}`);
    assert.deepEqual(app.pageErrors, []);
  });
});

describe('virtual todos view', () => {
  const sources = () => app.page.$$eval('.todos-list > .todo-row', (rows) => rows.map((row) => row.querySelector('.todo-source').textContent.trim()));
  const scrollTodos = (top) => scrollBox('.todos-workspace', '.todos-list', top);
  const atEnd = () =>
    app.page.evaluate(() => {
      const scroller = document.querySelector('.todos-workspace');
      return scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1;
    });

  before(async () => {
    await app.page.click('.tag-button:has-text("All Todos")');
    await app.page.waitForSelector('.todo-row');
  });

  test('renders only the rows near the view and reaches every todo in order', async () => {
    const seen = [];
    for (let top = 0; ; top += 1200) {
      await scrollTodos(top);
      const rows = await sources();
      assert.ok(rows.length < 50, `${rows.length} rows in the document`);
      const from = seen.length === 0 ? 0 : seen.lastIndexOf(rows[0]);
      assert.ok(from >= 0, `window at ${top} starts with ${rows[0]}, not seen before`);
      seen.splice(from, seen.length - from, ...rows);
      if (await atEnd()) break;
    }
    const withTodos = notes.filter((_, i) => i % 10 === 0).map((note) => note.title);
    assert.deepEqual([...seen].sort(), [...withTodos].sort());
    assert.equal(seen.length, count / 10);
    assert.deepEqual(app.pageErrors, []);
  });

  test('a row far down takes typing, saved into its note, and keeps its place and the focus', async () => {
    await scrollTodos(12_000);
    const { title, line } = await app.page.evaluate(() => {
      const view = document.querySelector('.todos-workspace').getBoundingClientRect();
      const row = [...document.querySelectorAll('.todo-row')].find((each) => each.getBoundingClientRect().top > view.top + view.height / 3);
      return { title: row.querySelector('.todo-source').textContent.trim(), line: row.querySelector('.cm-content').textContent };
    });
    const editor = app.page.locator(`.todo-row:has(.todo-source:text-is("${title}")) .cm-content`);
    await editor.click();
    const placed = await editor.boundingBox();
    await app.page.keyboard.press('End');
    await app.page.keyboard.type(' now');
    const number = /task (\d+)/.exec(line)[1];
    await app.page.waitForFunction(
      ([id, text]) => window.__solvaneNative.calls.some((call) => call.command === 'write_note_file' && call.args.id === id && call.args.content.includes(text)),
      [`n${number}`, `- [ ] task ${number} now`]
    );
    const box = await editor.boundingBox();
    assert.equal(Math.round(box.y), Math.round(placed.y));
    assert.equal(await app.page.evaluate(() => document.activeElement?.closest('.todo-row') !== null), true);
  });
});
