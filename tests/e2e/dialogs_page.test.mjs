// The version history panel, the comparison view and the workspace dialogs
// in Chromium with the fake bridge: placement, sizes and real clicks.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openPage, waitForAnimations, waitForPageReady } from './support/index.mjs';

const shots = process.env.SOLVANE_SCREENSHOTS;

const body = (id, text) => `---\nid: ${id}\ntags: []\n---\n${text}`;
const note = { id: 'note-a', title: 'Alpha', excerpt: 'Now text', updatedAt: '2000', tags: [], content: body('note-a', '# Alpha\n\nNow text\n\nmore') };
const versionTexts = {
  v2: '# Alpha\n\nSecond draft here\n\nmore',
  v1: '# Alpha\n\nFirst draft'
};

const now = Date.now();
const saved = { v2: now - 45 * 60_000, v1: now - 3 * 86_400_000 };
// The page says "45 min ago" only while that time is still today.
const recentLabel = new Date(saved.v2).getDate() === new Date(now).getDate() ? '45 min ago' : 'Yesterday';

let app;
before(async () => {
  const summary = (id) => ({ id, savedAt: String(saved[id]), title: 'Alpha', excerpt: versionTexts[id].split('\n')[2], wordCount: versionTexts[id].split(/\s+/).length });
  app = await openPage({
    viewport: { width: 1320, height: 800 },
    fakeBridge: {
      handlers: {
        initialize_notes_store: { path: '/n', notes: [note], archivedNotes: [], recentlyDeletedNotes: [], icloudPlaceholders: 0 },
        read_tag_customization: '{}',
        list_note_versions: () => ['v2', 'v1'].map(summary),
        read_note_version: ({ versionId }) => ({ ...summary(versionId), content: body('note-a', versionTexts[versionId]) }),
        note_stats: { createdAt: now - 10 * 86_400_000, updatedAt: now }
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
    const { left, top, width, height, right, bottom } = element.getBoundingClientRect();
    return { left, top, width, height, right, bottom };
  }, selector);

async function shot(name) {
  if (shots) await app.page.screenshot({ path: `${shots}/${name}.png` });
}

describe('version history', () => {
  test('the panel sits at the right edge over the full height and lists the versions', async () => {
    const { page } = app;
    await page.getByRole('button', { name: 'Note actions' }).first().click();
    await page.getByRole('menuitem', { name: /Version History/ }).click();
    await page.waitForSelector('aside.history-panel .history-version-select');
    await waitForAnimations(page, 'aside.history-panel');
    const panel = await box('aside.history-panel');
    assert.equal(Math.round(panel.right), 1320);
    assert.equal(panel.top, 0);
    assert.equal(panel.height, 800);
    // clamp(300px, 26vw, 400px) at 1320 px.
    assert.ok(Math.abs(panel.width - 343.2) < 1, `width ${panel.width}`);
    const items = await page.locator('.history-version-top strong').allTextContents();
    assert.equal(items.length, 4);
    assert.deepEqual([items[0], items[1], items[3]], ['Now', recentLabel, 'Created']);
    // Three days back: its short month and day.
    assert.match(items[2], /^[A-Z][a-z]{2} \d{1,2}$/);
    // "Now" is chosen: the current text against the newest version.
    assert.equal(await page.locator('[aria-label="Primary editor pane"] .editor-surface').isVisible(), false);
    assert.deepEqual(await page.locator('.version-diff .diff-line.diff-added .diff-text').allTextContents(), ['Now text']);
    await shot('history-panel');
  });

  test('a chosen version shows its bar and the comparison in place of the editor', async () => {
    const { page } = app;
    await page.locator('.history-version-select').first().click();
    await page.waitForSelector('.version-diff .diff-line');
    assert.equal(await page.locator('[aria-label="Primary editor pane"] .editor-surface').isVisible(), false);
    assert.match(await page.locator('.version-preview-bar .version-preview-label').textContent(), /^Viewing saved version from [A-Z][a-z]{2} \d+, \d+:\d\d [AP]M$/);
    const rows = await page.evaluate(() =>
      [...document.querySelectorAll('.version-diff .diff-line')].map((row) => ({
        type: row.className.match(/diff-(added|removed|context)/)[1],
        text: row.querySelector('.diff-text').textContent,
        height: row.getBoundingClientRect().height,
        font: getComputedStyle(row).fontFamily,
        size: getComputedStyle(row).fontSize,
        rule: getComputedStyle(row).borderLeftWidth
      }))
    );
    assert.ok(rows.some((row) => row.type === 'added') && rows.some((row) => row.type === 'removed'));
    const empty = rows.find((row) => row.text === ' ');
    assert.ok(empty, 'an empty line is kept');
    assert.ok(Math.abs(empty.height - 21.6) < 0.5, `empty line height ${empty.height}`);
    assert.match(rows[0].font, /^"Commit Mono"/);
    assert.equal(rows[0].size, '13.5px');
    assert.equal(rows.find((row) => row.type === 'added').rule, '2px');
    await shot('history-comparison');
  });

  test('the close button closes the panel and gives the editor back', async () => {
    const { page } = app;
    await page.getByRole('button', { name: 'Close version history' }).click();
    await page.waitForSelector('aside.history-panel', { state: 'detached' });
    assert.equal(await page.locator('[aria-label="Primary editor pane"] .editor-surface').isVisible(), true);
    assert.equal(await page.locator('.version-diff').count(), 0);
  });
});

describe('dialogs', () => {
  test('the settings dialog is centred, at most 520 px wide, and closes on Escape', async () => {
    const { page } = app;
    await app.bridge.emit('open-settings');
    await page.waitForSelector('.settings-modal');
    const modal = await box('.settings-modal');
    assert.equal(modal.width, 520);
    assert.ok(Math.abs(modal.left + modal.width / 2 - 660) < 1);
    const row = await box('.settings-row');
    assert.ok(row.height >= 48);
    assert.equal((await box('.settings-row select')).width, 220);
    await shot('settings');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.settings-modal', { state: 'detached' });
  });

  test('the shortcut sheet shows its sections in two columns and scrolls inside', async () => {
    const { page } = app;
    await page.getByRole('button', { name: 'Keyboard shortcuts' }).click();
    await page.waitForSelector('.keyboard-shortcuts-modal');
    const modal = await box('.keyboard-shortcuts-modal');
    assert.equal(modal.width, 620);
    assert.ok(modal.height <= 720);
    const lefts = await page.evaluate(() => [...new Set([...document.querySelectorAll('.keyboard-shortcuts-section')].map((section) => Math.round(section.getBoundingClientRect().left)))]);
    assert.equal(lefts.length, 2);
    await shot('shortcuts');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.keyboard-shortcuts-modal', { state: 'detached' });
  });

  test('the statistics dialog is at most 380 px wide with its tiles side by side', async () => {
    const { page } = app;
    await page.getByRole('button', { name: 'Note actions' }).first().click();
    await page.getByRole('menuitem', { name: /Stats/ }).click();
    await page.waitForSelector('.note-stats-modal');
    assert.equal((await box('.note-stats-modal')).width, 380);
    const tiles = await page.evaluate(() => [...document.querySelectorAll('.note-stats-tile')].map((tile) => tile.getBoundingClientRect().top));
    assert.equal(tiles[0], tiles[1]);
    await shot('stats');
    await page.getByRole('button', { name: 'Close statistics' }).last().click();
    await page.waitForSelector('.note-stats-modal', { state: 'detached' });
    assert.deepEqual(app.pageErrors, []);
  });
});
