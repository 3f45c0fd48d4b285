// The editor section in Chromium: the single-pane title bar, the split
// layout and its resize gesture, and the format bar.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openPage, waitForAnimations, waitForPageReady } from './support/index.mjs';

const note = (id, title, updatedAt, tags, body) => ({
  id,
  title,
  excerpt: '',
  updatedAt,
  tags,
  content: `---\nid: ${id}\ntags: [${tags.join(', ')}]\n---\n${body}`
});

const notes = [
  note('note-a', 'Alpha', '2000', ['work/q3', 'home'], '# Alpha\n\nSome text in the first note.'),
  note('note-b', 'Beta', '1000', [], '# Beta')
];

let app;
before(async () => {
  app = await openPage({
    viewport: { width: 1320, height: 800 },
    fakeBridge: {
      handlers: {
        initialize_notes_store: { path: '/n', notes, archivedNotes: [], recentlyDeletedNotes: [], icloudPlaceholders: 0 },
        read_tag_customization: '{}',
        write_note_file: ({ id, content }) => ({ ...notes[0], id, content })
      }
    }
  });
  await waitForPageReady(app.page);
});
after(() => app?.close());

const box = (selector) =>
  app.page.evaluate((selector) => {
    const element = document.querySelector(selector);
    if (!element) return null;
    const { left, top, width, height, right } = element.getBoundingClientRect();
    return { left, top, width, height, right };
  }, selector);

describe('single pane', () => {
  test('the title bar is fixed at the top right of the sidebar, the stack centred and at most 760 px wide', async () => {
    const { page } = app;
    const sidebar = await page.evaluate(() => parseFloat(getComputedStyle(document.querySelector('.editor-shell')).marginLeft));
    const bar = await box('.editor-titlebar');
    assert.equal(bar.top, 0);
    assert.equal(bar.height, 32);
    assert.equal(Math.round(bar.left), Math.round(sidebar));
    assert.equal(Math.round(bar.right), 1320);
    const stack = await box('.editor-single');
    assert.ok(stack.width <= 760);
    assert.ok(Math.abs(stack.left + stack.width / 2 - (sidebar + (1320 - sidebar) / 2)) <= 1);
    const chips = await page.$$eval('.tag-chip', (each) => each.map((chip) => chip.textContent.replace(/\s+/g, '')));
    assert.deepEqual(chips, ['work/q3×', 'home×']);
    const format = await box('.editor-format-bar');
    assert.ok(Math.abs(800 - (format.top + format.height) - 14) <= 1, 'format bar floats 14 px above the bottom');
    await page.screenshot({ path: '/tmp/panes-single.png' });
  });

  test('the note actions menu opens under its button, right-aligned and at least 248 px wide', async () => {
    const { page } = app;
    await page.click('.note-actions-trigger');
    const menu = await box('.note-actions-menu');
    const trigger = await box('.note-actions-trigger');
    assert.ok(menu.width >= 248);
    assert.ok(menu.top >= trigger.top + trigger.height);
    assert.ok(Math.abs(menu.right - trigger.right) <= 1);
    await page.screenshot({ path: '/tmp/panes-menu.png' });
    await page.keyboard.press('Escape');
    assert.equal(await page.$('.note-actions-menu'), null);
  });
});

describe('format bar', () => {
  test('the extra group opens to its content and the heading menu shows above the bar', async () => {
    const { page } = app;
    const closed = await box('.format-bar-extra');
    assert.ok(closed.width < 1);
    await page.click('.format-bar-toggle');
    // The group shows what overflows it once it has opened.
    await page.waitForSelector('.format-bar-extra.overflow-visible');
    await waitForAnimations(page, '.format-bar-extra');
    const open = await box('.format-bar-extra');
    // Eleven buttons of 32 px and four dividers.
    assert.ok(open.width >= 11 * 32 + 4 * 7, `extra group ${open.width} px`);
    const button = await box('[aria-label="Bold"]');
    assert.deepEqual([button.width, button.height], [32, 30]);
    await page.click('.format-bar-heading-trigger');
    const menu = await box('.format-bar-heading-menu');
    const bar = await box('.editor-format-bar');
    assert.ok(menu.top + menu.height <= bar.top, 'menu above the bar');
    assert.ok(menu.width >= 156);
    await page.screenshot({ path: '/tmp/panes-format.png' });
    await page.keyboard.press('Escape');
    await page.click('.format-bar-toggle');
  });
});

describe('splits', () => {
  test('a right split shows two stacks; dragging its handle stops at the smallest share', async () => {
    const { page } = app;
    await page.click('.note-actions-trigger');
    await page.click('.note-actions-menu >> text=Split Right');
    await page.waitForSelector('[aria-label="Secondary editor pane"] .cm-editor');
    const node = await box('.split-node');
    const handle = await box('.split-resize-handle');
    assert.equal(handle.width, 11);
    assert.ok(Math.abs(handle.left + 5.5 - (node.left + node.width / 2)) <= 1);
    await page.mouse.move(handle.left + 5, handle.top + 100);
    await page.mouse.down();
    assert.equal(await page.evaluate(() => document.body.classList.contains('is-resizing-split-right')), true);
    await page.mouse.move(node.left + 2, handle.top + 100);
    await page.mouse.up();
    const least = Math.min(0.44, 220 / node.width);
    const first = await box('[aria-label="Primary editor pane"]');
    assert.ok(Math.abs(first.width - least * node.width) <= 2, `first cell ${first.width} of ${node.width}`);
    assert.equal(await page.evaluate(() => document.body.classList.contains('is-resizing-split-right')), false);
    await page.screenshot({ path: '/tmp/panes-split.png' });
    assert.deepEqual(app.pageErrors, []);
  });
});
