// The sidebar, the window chrome and the mobile panes in Chromium with the
// fake bridge: column geometry, resizing by the edges, collapse, the tag
// editor's placement and the sliding panes of a narrow touch window.
import assert from 'node:assert/strict';
import { after, describe, test } from 'node:test';
import { openPage, waitForAnimations, waitForPageReady } from './support/index.mjs';

const now = Date.now();
const note = (id, title, tags, minutesAgo, extra = '') => ({
  id,
  title,
  excerpt: `${title} body`,
  updatedAt: String(now - minutesAgo * 60_000),
  tags,
  content: `---\nid: ${id}\ntags: [${tags.join(', ')}]\n${extra}---\n# ${title}\n\n${title} body`
});
const notes = [
  note('n1', 'Alpha', ['work', 'work/ideas'], 1, 'pinned: true\n'),
  note('n2', 'Beta', ['home'], 2),
  note('n3', 'Gamma', ['work/ideas/deep'], 60 * 24 * 40)
];
const handlers = {
  initialize_notes_store: { path: '/n', notes, archivedNotes: [], recentlyDeletedNotes: [], icloudPlaceholders: 0 },
  read_tag_customization: '{}',
  'plugin:window|is_fullscreen': false
};

const apps = [];
async function open(options = {}) {
  const app = await openPage({ fakeBridge: { handlers }, ...options });
  apps.push(app);
  await waitForPageReady(app.page);
  return app;
}
after(async () => {
  for (const app of apps) await app.close();
});

const box = (page, selector) =>
  page.evaluate((query) => {
    const element = document.querySelector(query);
    if (!element) return null;
    const rect = element.getBoundingClientRect();
    return [Math.round(rect.left), Math.round(rect.top), Math.round(rect.width), Math.round(rect.height)];
  }, selector);

describe('desktop sidebar', () => {
  test('lays out both columns, the groups and the chrome at the default widths', async () => {
    const { page, pageErrors } = await open();
    assert.deepEqual(await box(page, '.tag-column'), [0, 0, 200, 800]);
    assert.deepEqual((await box(page, '.notes-column')).slice(0, 3), [200, 0, 248]);
    assert.deepEqual(await box(page, '.sidebar-toggle'), [82, 12, 22, 22]);
    assert.deepEqual(await box(page, '.window-drag-region'), [0, 0, 448 - 72, 32]);
    const labels = await page.$$eval('.note-group-label', (all) => all.map((each) => each.textContent.trim()));
    assert.equal(labels[0], 'Pinned');
    assert.equal(labels[1], 'Today');
    const heights = await page.$$eval('.note-button', (all) => all.map((each) => each.getBoundingClientRect().height));
    assert.ok(heights.every((height) => height >= 86), String(heights));
    await page.screenshot({ path: '/tmp/sidebar-desktop.png' });
    assert.deepEqual(pageErrors, []);
  });

  test('the column edges resize within their limits and the toggle collapses both columns', async () => {
    const { page } = await open();
    const drag = async (selector, dx) => {
      const [left, , width] = await box(page, selector);
      const x = left + width / 2;
      await page.mouse.move(x, 400);
      await page.mouse.down();
      await page.mouse.move(x + dx, 400, { steps: 4 });
      await page.mouse.up();
    };
    await drag('[aria-label="Resize tags column"]', -400);
    assert.equal((await box(page, '.tag-column'))[2], 116);
    await drag('[aria-label="Resize notes column"]', 600);
    assert.equal((await box(page, '.notes-column'))[2], 440);
    assert.equal(await page.evaluate(() => document.body.classList.contains('is-resizing-sidebar')), false);
    await page.click('.sidebar-toggle');
    await waitForAnimations(page, 'main.workspace');
    assert.equal((await box(page, '.sidebar'))[2], 0);
    assert.equal(await page.getAttribute('.sidebar-toggle', 'aria-label'), 'Show sidebars');
    assert.equal(await page.$('[aria-label="Resize tags column"]'), null);
  });

  test('the tag editor opened near the bottom right corner stays inside the window', async () => {
    const { page } = await open();
    await page.click('.tag-button:has-text("Home")', { button: 'right' });
    const [left, top, width] = await box(page, '.tag-editor');
    assert.ok(left <= 1320 - 280 && top <= 800 - 320 && width === 250, String([left, top, width]));
    await page.mouse.click(1300, 790, { button: 'right' });
    await page.click('.tag-button:has-text("Home")', { button: 'right', position: { x: 150, y: 10 } });
    await page.click('.tag-editor-icon-trigger');
    await page.screenshot({ path: '/tmp/sidebar-tag-editor.png' });
    await page.keyboard.press('Escape');
    assert.equal(await page.$('.tag-editor'), null);
  });
});

describe('mobile panes', () => {
  test('a narrow touch window shows one full-width pane and the back button walks left', async () => {
    const { page } = await open({ viewport: { width: 390, height: 800 } });
    // The browser has a fine pointer: report a coarse one and load again.
    await page.addInitScript(() => {
      const original = window.matchMedia.bind(window);
      window.matchMedia = (query) =>
        original(query === '(pointer: coarse)' ? '(min-width: 0px)' : query);
    });
    await page.reload();
    await waitForPageReady(page);
    assert.equal(await page.evaluate(() => document.querySelector('main').classList.contains('mobile')), true);
    assert.equal(await page.getAttribute('.mobile-back-button', 'aria-label'), 'Back to notes list');
    await page.click('.mobile-back-button');
    await waitForAnimations(page, 'main.workspace');
    assert.deepEqual((await box(page, '.notes-column')).slice(0, 3), [0, 0, 390]);
    await page.screenshot({ path: '/tmp/sidebar-mobile.png' });
    await page.click('.mobile-back-button');
    await waitForAnimations(page, 'main.workspace');
    assert.deepEqual((await box(page, '.tag-column')).slice(0, 3), [0, 0, 390]);
    assert.equal(await page.$('.mobile-back-button'), null);
  });
});
