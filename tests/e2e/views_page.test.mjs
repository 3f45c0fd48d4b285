// The command palette, the collections view and the todos view in Chromium
// with the fake bridge: geometry, keyboard use and the way back into notes.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { after, describe, test } from 'node:test';
import { openPage, waitForAnimations, waitForPageReady } from './support/index.mjs';

const shots = process.env.SOLVANE_E2E_SHOTS;

function noteRecord(id, body, updatedAt, tags = []) {
  const content = `---\nid: ${id}\ntags: [${tags.join(', ')}]\n---\n${body}`;
  return { id, title: body.split('\n')[0].replace(/^#\s*/, ''), excerpt: '', updatedAt: String(updatedAt), tags, content };
}

const garden = noteRecord(
  'garden',
  '# Garden\n\nWater the **tomatoes** daily.\n- [ ] buy seeds\n\n:::plant\nname: Basil\nsun:\n- full\n- partial\nSmells nice.\n:::',
  3000,
  ['home']
);
const books = noteRecord('books', '# Books\n\n:::book\ntitle: Dune\n:::\n:::book\ntitle: Emma\n:::\n- [x] read Emma', 2000);

function snapshot(notes) {
  return { path: '/home/n/Documents/Solvane', notes, archivedNotes: [], recentlyDeletedNotes: [], icloudPlaceholders: 0 };
}

const apps = [];
async function open(viewport) {
  const app = await openPage({
    viewport,
    fakeBridge: { handlers: { initialize_notes_store: snapshot([garden, books]), read_tag_customization: '{}' } }
  });
  apps.push(app);
  await waitForPageReady(app.page);
  return app;
}
after(async () => {
  for (const app of apps) await app.close();
});

async function shot(page, name) {
  if (!shots) return;
  await mkdir(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, `${name}.png`) });
}

const box = (page, selector) =>
  page.evaluate((s) => {
    const rect = document.querySelector(s).getBoundingClientRect();
    return [rect.left, rect.top, rect.width, Math.round(rect.height)];
  }, selector);

async function openPalette(page) {
  await page.keyboard.press('Control+k');
  await page.waitForSelector('.command-palette');
  await page.waitForFunction(() => document.activeElement?.classList.contains('command-palette-input'));
}

describe('command palette', () => {
  test('sits at the top centre and narrows in small windows', async () => {
    const wide = await open({ width: 1320, height: 800 });
    await openPalette(wide.page);
    await waitForAnimations(wide.page, '.command-palette');
    const [left, top, width, height] = await box(wide.page, '.command-palette');
    assert.deepEqual([left, top, width], [280, 64, 760]);
    assert.ok(height <= 560);
    await shot(wide.page, 'palette-idle');
    const narrow = await open({ width: 700, height: 600 });
    await openPalette(narrow.page);
    await waitForAnimations(narrow.page, '.command-palette');
    assert.deepEqual((await box(narrow.page, '.command-palette')).slice(0, 3), [12, 12, 676]);
  });

  test('opens a body match with the cursor at the matched text, across its marks', async () => {
    const { page, pageErrors } = await open();
    await openPalette(page);
    await page.keyboard.type('tomatoes');
    await page.waitForSelector('.palette-line-match');
    await shot(page, 'palette-query');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.querySelector('.command-palette'));
    await page.waitForFunction(() => document.querySelector('.cm-content')?.textContent.includes('tomatoes'));
    // The primary editor's state, through the editor's own element link.
    const at = await page.evaluate(() => {
      const view = document.querySelector('.cm-content').cmTile.root.view;
      const head = view.state.selection.main.head;
      return view.state.doc.sliceString(head, head + 8);
    });
    assert.equal(at, 'tomatoes');
    assert.deepEqual(pageErrors, []);
  });

  test('Arrow Down stops at the last result and the command runs after closing', async () => {
    const { page } = await open();
    await openPalette(page);
    await page.keyboard.type('all todos');
    for (let i = 0; i < 5; i++) await page.keyboard.press('ArrowDown');
    const active = await page.evaluate(() => document.querySelector('[aria-selected="true"]')?.textContent.trim());
    assert.match(active, /^All Todos/);
    await page.keyboard.press('Enter');
    await page.waitForSelector('.todos-workspace');
  });
});

describe('collections view', () => {
  test('lays the records out in columns and opens a card at its block', async () => {
    const { page } = await open({ width: 1320, height: 800 });
    await openPalette(page);
    await page.keyboard.type('all collections');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.collections-workspace .record-card');
    await shot(page, 'collections');
    const columns = await page.evaluate(() => document.querySelectorAll('.collections-column').length);
    const width = await page.evaluate(() => document.querySelector('.collections-body').clientWidth);
    assert.equal(columns, Math.max(1, Math.floor((width + 16) / 316)));
    const titlebar = await box(page, '.collections-titlebar');
    assert.equal(titlebar[3], 32);
    const card = page.locator('.record-card', { hasText: 'Smells nice.' });
    await card.click();
    await page.waitForFunction(() => !document.querySelector('.collections-workspace'));
    await page.waitForFunction(() => document.querySelector('.cm-content')?.textContent.includes(':::plant'));
  });
});

describe('todos view', () => {
  test('Enter in a row adds no line; typing is saved into the note\'s line', async () => {
    const { page, bridge } = await open();
    await openPalette(page);
    await page.keyboard.type('all todos');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.todo-row');
    await shot(page, 'todos');
    const rows = () => page.evaluate(() => [...document.querySelectorAll('.todo-row .cm-content')].map((row) => row.textContent));
    assert.deepEqual(await rows(), ['- [ ] buy seeds']);
    await page.locator('.todo-row .cm-content').first().click();
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await page.keyboard.type(' now');
    assert.deepEqual(await rows(), ['- [ ] buy seeds now']);
    const save = await bridge.waitForCall('write_note_file');
    assert.match(save.args.content, /- \[ \] buy seeds now\n/);
  });
});
