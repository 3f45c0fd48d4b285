// Every control the page shows answers the mouse on all of its box in the
// real window, in both themes and with lists long enough to scroll: the
// page's hit test finds it at five points across its box, and real X clicks
// at its centre and near its right edge reach it (support/control_sweep).
// The faults guarded against come from the engine, overlay scrollbars that
// take the presses under them and layers in the wrong order, so they show
// only in WebKitGTK. After each sweep every text the window shows must read
// at 4.5:1 against what is drawn under it (support/contrast). The steps
// between the sweeps are real clicks near the right edge of the control they
// use, each checked by what it does.
import assert from 'node:assert/strict';
import { before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { lowContrastTexts } from './support/contrast.mjs';
import { pressNearRightEdge, settled, sweepControls } from './support/control_sweep.mjs';
import { waitForPageReady } from './support/index.mjs';
import { longTagNote, writeSweepNotes } from './support/sweep_fixture.mjs';
import { useApp } from './support/use_app.mjs';
import { XInput } from './support/x_input.mjs';

describe('controls in the real window', () => {
  const app = useApp({ notes: writeSweepNotes });
  let input;

  const shown = (selector) => `[...document.querySelectorAll(${JSON.stringify(selector)})].some((e) => e.getBoundingClientRect().width > 0)`;
  const press = (selector, text) => pressNearRightEdge(app, input, selector, text);
  const sweep = async (selectors, options) => {
    const { count, faults } = await sweepControls(app, input, selectors, options);
    assert.ok(count > 0, `no control shown for ${selectors}`);
    assert.deepEqual(faults, []);
    assert.deepEqual(await lowContrastTexts(app), [], 'texts below their contrast need');
  };
  const keys = (...names) => {
    input.activate();
    input.keys(...names);
  };
  // Scrolls the box to its end and answers whether it scrolled, read in the
  // same script (a note just opened is put at its top in a later frame). A
  // long list in the box renders only the rows near its scroll position and
  // those of the last window arrive after the scroll, so this scrolls again
  // until the box is at its end with each list's last row drawn inside it.
  const scrollToEnd = async (selector) => {
    let scrolled = false;
    await waitUntil(
      async () => {
        const [atEnd, top] = await app.run(
          `const box = document.querySelector(arguments[0]);
           box.scrollTop = box.scrollHeight;
           const view = box.getBoundingClientRect();
           const lastRowsShown = [...box.querySelectorAll('[style*="--rows-after"]')].every((list) => {
             const last = list.lastElementChild?.getBoundingClientRect();
             return list.style.getPropertyValue('--rows-after') === '0px' && last !== undefined && last.top >= view.top && last.bottom <= view.bottom + 0.5;
           });
           return [lastRowsShown && box.scrollTop + box.clientHeight >= box.scrollHeight - 1, box.scrollTop];`,
          selector
        );
        scrolled = top > 0;
        return atEnd;
      },
      { what: `the last rows of ${selector}` }
    );
    return scrolled;
  };
  // The note list renders the rows near its scroll position only: it is
  // scrolled down from the top until the row is there, then pressed. Each
  // scroll is followed by drawn frames, so the rows read are the ones the
  // list shows for that position.
  const openNote = async (title) => {
    await app.run('document.querySelector(".notes-column").scrollTop = 0;');
    await app.frames();
    // The same rule as the press: a row laid out with a width, holding the title.
    const row = `[...document.querySelectorAll(".note-button")].some((b) => b.getBoundingClientRect().width > 0 && b.querySelector(".note-title")?.textContent === ${JSON.stringify(title)})`;
    for (let page = 0; !(await app.run(`return ${row};`)); page++) {
      assert.ok(page < 40, `no row for ${title}`);
      await app.run('const list = document.querySelector(".notes-column"); list.scrollTop += list.clientHeight / 2;');
      await app.frames();
      await settled(app);
    }
    await press('.note-button', title);
    await app.waitFor(`document.querySelector(".cm-content").textContent.startsWith("# ${title}")`);
  };
  const allNotesCount = () => app.run('return [...document.querySelectorAll(".tag-button")].find((b) => b.textContent.includes("All Notes")).querySelector(".tag-button-count").textContent;');
  const chooseFromMenu = async (item) => {
    await press('.note-actions-trigger');
    await app.waitFor(shown('.note-actions-menu'));
    await press('.note-actions-item', item);
  };

  before(async () => {
    input = await XInput.attach(app);
  });

  for (const theme of ['light', 'dark']) {
    describe(`${theme} theme`, () => {
      before(async () => {
        await app.run('localStorage.setItem("solvane.theme", arguments[0]); window.__reloading = true; setTimeout(() => location.replace(location.href));', theme);
        await app.waitFor(`!window.__reloading && document.querySelector("main.workspace.theme-${theme}[data-ready]")`);
        await input.measure();
      });

      test('the document never scrolls; each column and the editor scroll in their own box', async () => {
        const boxes = await app.run(`
          const fits = (selector) => { const box = document.querySelector(selector); return box.scrollHeight > box.clientHeight; };
          const page = document.scrollingElement;
          return { page: page.scrollHeight - page.clientHeight, tags: fits('.tag-column-scroller'), notes: fits('.notes-column') };`);
        assert.deepEqual(boxes, { page: 0, tags: true, notes: true });
        await openNote('A long note');
        assert.equal(await scrollToEnd('.editor-single-scroller'), true);
        assert.equal(await app.run('return document.scrollingElement.scrollTop;'), 0);
        // Opening another note starts it at its top.
        await openNote('Note 07');
        await app.waitFor('document.querySelector(".editor-single-scroller").scrollTop === 0');
      });

      test('sidebar, note list, title bar, tag bar and format bar, at the top and the end of the long lists', async () => {
        const selectors =
          '.sidebar-toggle, .tag-column button, .notes-column button, .editor-titlebar button, .tag-bar button, .editor-format-bar button';
        // Rows scrolled to a column's top pass under layers the page puts
        // there: the window's drag region and the sidebar toggle over the tag
        // column, the sticky header over the notes.
        const covers = { covers: '.window-drag-region, .sidebar-toggle, .notes-column-header' };
        await sweep(selectors, covers);
        await scrollToEnd('.tag-column-scroller');
        await scrollToEnd('.notes-column');
        await sweep(selectors, covers);
        // The row of a note with many long tags still shows its "+N" chip whole.
        await openNote('Many long tags');
        const more = await app.run(
          `const row = [...document.querySelectorAll('.note-button')].find((b) => b.textContent.includes('Many long tags'));
           const chip = row.querySelector('.note-tag-more'), meta = row.querySelector('.note-meta');
           return [chip.textContent, chip.getBoundingClientRect().right <= meta.getBoundingClientRect().right + 0.5];`
        );
        assert.deepEqual(more, ['+2', true], longTagNote);

        const notes = Number(await allNotesCount());
        await press('[aria-label="New note"]');
        await waitUntil(async () => Number(await allNotesCount()) === notes + 1, { what: 'the new note' });
        await press('.tag-column-shortcuts');
        await app.waitFor(shown('.keyboard-shortcuts-modal'));
        await sweep('.keyboard-shortcuts-modal button');
        await press('.keyboard-shortcuts-modal button[aria-label="Close keyboard shortcuts"]');
        await app.waitFor(`!${shown('.keyboard-shortcuts-modal')}`);
      });

      test('note actions menu, tabs, search bar, tag picker and the format bar with its heading menu', async () => {
        await openNote('Note 05');
        await press('.note-actions-trigger');
        await app.waitFor(shown('.note-actions-menu'));
        await sweep('.note-actions-menu button');
        keys('Escape');
        await app.waitFor(`!${shown('.note-actions-menu')}`);

        await press('[aria-label="New tab"]');
        await app.waitFor('document.querySelectorAll(".editor-tab-item").length === 2');
        await sweep('.editor-titlebar button');

        keys('ctrl+f');
        await app.waitFor('document.activeElement?.matches(".note-search-input")');
        await sweep('.note-search-bar button, .note-search-bar input');
        await press('[aria-label="Show replace"]');
        await app.waitFor(shown('[placeholder="Replace with..."]'));
        await sweep('.note-search-bar button, .note-search-bar input');
        await press('[aria-label="Close search"]');
        await app.waitFor(`!${shown('.note-search-bar')}`);

        await press('.tag-add');
        await app.waitFor(shown('.tag-picker-popover'));
        await sweep('.tag-picker-popover button, .tag-picker-popover input');
        keys('Escape');
        await app.waitFor(`!${shown('.tag-picker-popover')}`);

        await press('.format-bar-toggle');
        await app.waitFor(shown('.format-bar-extra.overflow-visible'));
        await sweep('.editor-format-bar button');
        await press('.format-bar-heading-trigger');
        await app.waitFor(shown('.format-bar-heading-menu'));
        await sweep('.format-bar-heading-menu button');
        keys('Escape');
        await press('.format-bar-toggle');
        await app.waitFor(`!${shown('.format-bar-extra.expanded')}`);
      });

      test('history panel, statistics, settings and the command palette', async () => {
        await chooseFromMenu('Version History');
        await app.waitFor(shown('.history-panel'));
        await sweep('.history-panel button');
        await press('[aria-label="Close version history"]');
        await app.waitFor(`!${shown('.history-panel')}`);

        await chooseFromMenu('Stats');
        await app.waitFor(shown('.note-stats-modal'));
        await sweep('.note-stats-modal button');
        await press('.note-stats-close');
        await app.waitFor(`!${shown('.note-stats-modal')}`);

        keys('ctrl+comma');
        await app.waitFor(shown('.settings-modal'));
        await sweep('.settings-modal button, .settings-modal select, .settings-modal input');
        await press('.settings-modal [aria-label="Close settings"]');
        await app.waitFor(`!${shown('.settings-modal')}`);

        keys('ctrl+k');
        await app.waitFor('document.activeElement?.closest(".command-palette")');
        await sweep('.command-palette [data-palette-result-index], .command-palette input');
        input.type('note');
        await app.waitFor(shown('.command-palette .palette-highlight'));
        await sweep('.command-palette [data-palette-result-index], .command-palette input');
        keys('Escape');
        await app.waitFor(`!${shown('.command-palette')}`);
      });

      test('Collections and Todos', async () => {
        await press('.tag-button', 'All Collections');
        await app.waitFor(shown('.collections-workspace'));
        await sweep('.collections-workspace button, .collections-workspace input, .collections-workspace select');
        await press('.tag-button', 'All Todos');
        await app.waitFor(shown('.todos-workspace'));
        await sweep('.todos-workspace button, .todos-workspace input');
        await scrollToEnd('.todos-workspace');
        await sweep('.todos-workspace button, .todos-workspace input');
        await press('.tag-button', 'All Notes');
        await app.waitFor(shown('.editor-shell:not(.hidden)'));
      });

      test('split panes', async () => {
        await chooseFromMenu('Split Right');
        await app.waitFor('document.querySelectorAll(".editor-pane-stack").length === 2');
        await sweep('.editor-pane-stack button, .split-resize-handle');
        await press('.editor-pane-stack[data-pane="secondary"] .note-actions-trigger');
        await app.waitFor(shown('.note-actions-menu'));
        await sweep('.note-actions-menu button');
        await press('.note-actions-item', 'Close Split');
        await app.waitFor('document.querySelectorAll(".editor-pane-stack").length === 1');
      });

      test('with the sidebars hidden the toggle lies above the title bar', async () => {
        await press('.sidebar-toggle');
        await app.waitFor('document.querySelector(".sidebar-toggle").getAttribute("aria-pressed") === "true"');
        await sweep('.sidebar-toggle, .editor-titlebar button');
        await press('.sidebar-toggle');
        await app.waitFor('document.querySelector(".sidebar-toggle").getAttribute("aria-pressed") === "false"');
      });

      test('a deleted note offers restore and delete forever from its menu and dialogs', async () => {
        await openNote('Note 09');
        await chooseFromMenu('Delete Note');
        await press('.tag-button', 'Recently Deleted');
        await app.waitFor('document.querySelector(".note-button .note-title")?.textContent === "Note 09"');
        await press('.note-button', 'Note 09');
        await app.waitFor('document.querySelector(".cm-content[aria-readonly=true]")?.textContent.startsWith("# Note 09")');
        await sweep('.version-preview-bar button');
        await press('.note-actions-trigger');
        await app.waitFor(shown('.note-actions-menu'));
        await sweep('.note-actions-menu button');
        await press('.note-actions-item', 'Permanently Delete Note');
        await app.waitFor(shown('[role="dialog"] .dialog-confirm'));
        await sweep('[role="dialog"] button');
        await press('[role="dialog"] button', 'Cancel');
        await app.waitFor(`!${shown('[role="dialog"] .dialog-confirm')}`);
        await chooseFromMenu('Restore Note');
        await app.waitFor('!document.querySelector(".cm-content[aria-readonly]") && document.querySelector(".cm-content").textContent.startsWith("# Note 09")');
      });

      test('the tag editor stays inside the window with its icon picker open', async () => {
        await app.run('document.querySelector(".tag-column-scroller").scrollTop = 0;');
        const row = await app.run(
          `const rows = [...document.querySelectorAll('.tag-column .tag-button')].filter((b) => /topic/i.test(b.textContent));
           const r = rows.filter((b) => b.getBoundingClientRect().bottom < innerHeight - 20).at(-1).getBoundingClientRect();
           return [r.left + 30, (r.top + r.bottom) / 2];`
        );
        input.click(...row, 3);
        await app.waitFor(shown('.tag-editor'));
        await press('.tag-editor-icon-trigger');
        await app.waitFor(shown('.tag-editor .icon-picker, .tag-editor [placeholder^="Search icons"]'));
        const box = await app.run('const r = document.querySelector(".tag-editor").getBoundingClientRect(); return [r.top, r.bottom, innerHeight];');
        assert.ok(box[0] >= 0 && box[1] <= box[2], `the tag editor spans ${box[0]}-${box[1]} in a window ${box[2]} high`);
        await sweep('.tag-editor button, .tag-editor input');
        await press('.tag-editor-cancel');
        await app.waitFor(`!${shown('.tag-editor')}`);
      });
    });
  }
});
