// Typing in the real window: keys go to the application as X events, and
// after every step the note files on disk are read back. A step is done when
// the focused editor shows what was typed; it passes when the note's file then
// holds the editor's text, so every typed character reached the disk.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { RealWindow, bodyOf } from './support/real_keys.mjs';

const markers = ['- ', '* ', '+ ', '1. ', '- [ ] ', '> ', '# ', '```', '-'];

// The focused element is `selector` (or inside it).
const focusIn = (selector) => `document.activeElement?.closest(${JSON.stringify(selector)}) != null`;

// Types `text` into the focused editor, waits until the editor shows it, and
// then until a note file holds exactly the editor's text. Answers that text.
async function typeAndStore(w, text, delay = 20) {
  w.type(text, delay);
  await w.waitForFocusedTail(text);
  return storedFocused(w);
}

// Waits until a note file's body is the focused editor's text.
async function storedFocused(w) {
  const shown = await w.focusedText();
  await w.waitForFile((file) => bodyOf(file) === shown, 15000, `a note holding ${JSON.stringify(shown.slice(-80))}`);
  return shown;
}

describe('typing in the primary pane', () => {
  let w;
  before(async () => {
    w = await RealWindow.start();
  });
  after(() => w?.stop());

  // Each marker begins a line after a blank one; the line after it is plain.
  async function typeMarkers(delay, heading) {
    w.key('ctrl+End');
    w.key(['Return', 'Return']);
    await typeAndStore(w, heading, delay);
    for (const marker of markers) {
      w.key(['Return', 'Return'], delay);
      const line = marker === '-' ? '-' : `${marker}item after ${JSON.stringify(marker)}`;
      const shown = await typeAndStore(w, line, delay);
      assert.ok(shown.endsWith(`\n${line}`), `the line stands alone: ${JSON.stringify(shown.slice(-60))}`);
      if (marker === '```') {
        // Close the fence so that the next marker starts a Markdown line.
        w.key('Return', delay);
        await typeAndStore(w, '```', delay);
      }
      // A new line without the continued list or quote marker, then a
      // blank one.
      w.key(['Return', 'shift+Home', 'Delete', 'Return'], delay);
      await typeAndStore(w, `plain after ${JSON.stringify(marker)}`, delay);
    }
  }

  for (const delay of [20, 40]) {
    test(`lines that begin with each Markdown marker, at ${delay} ms a key`, () => typeMarkers(delay, `Markers at ${delay} ms`));
  }

  test('the same in Rich Text mode, at 40 ms a key, at the end of the now longer note', async () => {
    w.key('ctrl+k');
    await w.waitFor(focusIn('.command-palette-input'));
    w.type('Switch to Rich Text Mode');
    await w.waitFor(`document.querySelector('.command-palette-results [aria-selected="true"]')?.textContent.includes('Switch to Rich Text Mode')`);
    w.key('Return');
    await w.waitFor(`localStorage.getItem('solvane.editorEditingMode') === 'rich' && (${focusIn('.cm-editor')})`);
    await typeMarkers(40, 'Rich markers at 40 ms');
  });
});

describe('typing in split panes', () => {
  let w;
  before(async () => {
    w = await RealWindow.start();
  });
  after(() => w?.stop());

  const pane = (id) => `.editor-pane-stack[data-pane="${id}"] .cm-content`;

  test('the second pane after Split Right, then the primary pane, then the second again', async () => {
    w.key('ctrl+alt+backslash');
    await w.waitFor('document.activeElement?.closest(\'.editor-pane-stack[data-pane="secondary"]\')');
    assert.equal(await typeAndStore(w, 'Split scratch'), '# Split scratch');
    await w.click(pane('primary'));
    w.key('ctrl+End');
    await typeAndStore(w, ' and the primary');
    await w.click(pane('secondary'));
    w.key('ctrl+End');
    assert.equal(await typeAndStore(w, ' goes on'), '# Split scratch goes on');
    const texts = await w.paneTexts();
    assert.deepEqual(Object.keys(texts).sort(), ['primary', 'secondary']);
  });

  test('a pane after Split Down', async () => {
    w.key('ctrl+alt+minus');
    await w.waitFor('document.activeElement?.closest(\'.editor-pane-stack[data-pane="split-3"]\')');
    assert.equal(await typeAndStore(w, 'Down scratch'), '# Down scratch');
    assert.deepEqual(Object.keys(await w.paneTexts()).sort(), ['primary', 'secondary', 'split-3']);
  });

  test('each of six panes', async () => {
    for (let count = 4; count <= 6; count++) {
      w.key(count % 2 ? 'ctrl+alt+backslash' : 'ctrl+alt+minus');
      await w.waitFor(`document.querySelectorAll('.editor-pane-stack .cm-editor').length === ${count}`);
    }
    const panes = Object.keys(await w.paneTexts());
    assert.equal(panes.length, 6);
    for (const id of panes) {
      await w.click(pane(id));
      w.key('ctrl+End');
      await typeAndStore(w, ` in ${id}`);
    }
    const texts = await w.paneTexts();
    assert.equal(Object.keys(texts).length, 6, 'every pane keeps its editor');
    for (const id of panes) assert.ok(texts[id].endsWith(` in ${id}`), `${id}: ${JSON.stringify(texts[id])}`);
  });

  test('a note opened from the list into the second pane', async () => {
    for (let count = 5; count >= 2; count--) {
      w.key('ctrl+alt+w');
      await w.waitFor(`document.querySelectorAll('.editor-pane-stack .cm-editor').length === ${count}`);
    }
    await w.click(pane('secondary'));
    await w.click('.note-button', 'Daily note');
    await w.waitFor(`document.querySelector('${pane('secondary')}')?.textContent.startsWith('# Daily note')`);
    await w.click(pane('secondary'));
    w.key('ctrl+End');
    await typeAndStore(w, ' from the list');
    assert.deepEqual(Object.keys(await w.paneTexts()).sort(), ['primary', 'secondary']);
  });

  test('after switching tabs', async () => {
    await w.click(pane('primary'));
    w.key('ctrl+t');
    await w.waitFor('document.querySelectorAll(\'.editor-pane-stack[data-pane="primary"] .editor-tab\').length === 2');
    await typeAndStore(w, 'Second tab');
    await w.click('.editor-pane-stack[data-pane="primary"] .editor-tab');
    await w.waitFor('document.querySelector(\'.editor-pane-stack[data-pane="primary"] .editor-tab-item.active\') === document.querySelector(\'.editor-pane-stack[data-pane="primary"] .editor-tab-item\')');
    await w.click(pane('primary'));
    w.key('ctrl+End');
    await typeAndStore(w, ' back in the first tab');
    await w.click('.editor-pane-stack[data-pane="primary"] .editor-tab', 'Second tab');
    await w.click(pane('primary'));
    w.key('ctrl+End');
    assert.equal(await typeAndStore(w, ' again'), '# Second tab again');
  });
});


// Waits until the focused editor holds a new note's text.
const focusedNewNote = (w) => waitUntil(async () => (await w.focusedText()) === '# ', { what: 'a new note in the focused editor' });

describe('typing right after a layer over the editor closes', () => {
  let w;
  before(async () => {
    w = await RealWindow.start();
  });
  after(() => w?.stop());

  // Each step opens something over the editor (or makes a note) and closes
  // it with keys; what is typed next must reach the note without a click.
  const steps = [
    ['Ctrl+N', 'Made with Ctrl+N', async () => {
      w.key('ctrl+n');
      await focusedNewNote(w);
    }],
    ['adding a tag with the picker and Enter', ' then tagged', async () => {
      await w.click('.editor-pane-stack[data-pane="primary"] .tag-add');
      await w.waitFor(focusIn('.tag-picker-input'));
      w.type('picked');
      w.key('Return');
      await w.waitFor("document.querySelector('.tag-picker-input') === null");
    }],
    ['Ctrl+N after the tag picker', 'After the picker', async () => {
      w.key('ctrl+n');
      await focusedNewNote(w);
    }],
    ['closing the palette with Escape', ' past the palette', async () => {
      w.key('ctrl+k');
      await w.waitFor(focusIn('.command-palette-input'));
      w.type('daily');
      w.key('Escape');
      await w.waitFor("document.querySelector('.command-palette') === null");
    }]
  ];

  for (const [name, typed, open] of steps) {
    test(`right after ${name}`, async () => {
      await open();
      await typeAndStore(w, typed);
    });
  }

  test('the tag picked is on disk with the text typed after it', async () => {
    await w.waitForFile((text) => /^tags: \[picked\]$/m.test(text) && bodyOf(text) === '# Made with Ctrl+N then tagged');
  });
});

describe('typing in the Todos view', () => {
  let w;
  before(async () => {
    w = await RealWindow.start();
  });
  after(() => w?.stop());

  test('a todo row and the new todo line write their notes', async () => {
    await w.click('.tag-button', 'All Todos');
    await w.waitFor("document.querySelector('.todos-list .todo-row') !== null");
    await w.click('.todo-row .cm-content', 'Collect rough edges');
    await w.waitFor(focusIn('.todo-row'));
    w.key('End');
    w.type(' before lunch', 40);
    await w.waitForFile((text) => bodyOf(text).includes('\n- [ ] Collect rough edges before lunch\n'));
    await w.click('.todos-new .cm-content');
    await w.waitFor(focusIn('.todos-new'));
    w.key('End');
    w.type('Water the plants', 40);
    w.key('Return');
    await w.waitFor("[...document.querySelectorAll('.todo-row')].some((row) => row.textContent.includes('Water the plants'))");
    await w.waitForFile((text) => /^- \[ \] Water the plants$/m.test(bodyOf(text)));
  });
});

describe('typing in a CR LF note that another program changes', () => {
  const name = 'Line ends.md';
  let w;
  before(async () => {
    w = await RealWindow.start({
      prepare: (folder) => {
        spawnSync('mkdir', ['-p', folder]);
        writeFileSync(join(folder, name), '# Line ends\r\n\r\nfirst line\r\n');
      }
    });
  });
  after(() => w?.stop());

  const file = () => w.files().find((each) => each.text.includes('# Line ends'));
  const lf = (text) => text.replace(/\r\n/g, '\n');
  const waitForBody = (check) => w.waitForFile((text) => text.includes('# Line ends') && check(lf(bodyOf(text))));
  // Another program edits the note in place.
  const sed = (script) => {
    const run = spawnSync('sed', ['-i', script, join(w.folder, file().name)], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
  };
  const crlfOnly = (text) => !/(^|[^\r])\n/.test(text);

  test('typing, an outside change shown, typing on while another lands: all kept, CR LF kept', async () => {
    const primary = '.editor-pane-stack[data-pane="primary"] .cm-content';
    await w.waitFor("[...document.querySelectorAll('.note-button')].some((row) => row.textContent.includes('Line ends'))");
    await w.click('.note-button', 'Line ends');
    await w.waitFor(`document.querySelector('${primary}')?.textContent.startsWith('# Line ends')`);
    await w.click(primary);
    w.key('ctrl+End');
    w.type('typed before', 40);
    await w.waitForFocusedTail('typed before');
    const shown = await w.focusedText();
    await waitForBody((body) => body === shown);
    sed(String.raw`s/^first line\r$/first line\r\noutside after\r/`);
    await w.waitFor(`document.querySelector('${primary}')?.textContent.includes('outside after')`);
    await w.waitFor(focusIn('.editor-pane-stack[data-pane="primary"]'));
    w.key('ctrl+End');
    w.type(' and on', 40);
    sed(String.raw`s/^first line\r$/first line, edited outside\r/`);
    w.type(' typed while it changed', 40);
    const whole = (body) =>
      body.includes('typed before and on typed while it changed') && body.includes('first line, edited outside') && body.includes('outside after');
    await waitForBody(whole);
    await w.waitFor(`document.querySelector('${primary}')?.textContent.includes('edited outside')`);
    const stored = file();
    // The id's front matter that the store adds ends its lines as the store
    // writes them; the note's own lines keep their CR LF.
    assert.ok(crlfOnly(bodyOf(stored.text)), `CR LF kept: ${JSON.stringify(stored.text)}`);
    assert.equal(w.files().filter((each) => each.name.includes('(conflict)')).length, 0, 'no conflict copy');
  });
});

describe('quitting right after typing', () => {
  test('Ctrl+Q right after typing at 20 ms a key stores every key typed', async () => {
    const w = await RealWindow.start();
    try {
      w.key('ctrl+End');
      const typed = ' quitting right after typing 0123456789';
      w.type(typed, 20);
      w.key('ctrl+q');
      await waitUntil(() => !w.isOpen(), { timeoutMs: 30000, what: 'the window to close' });
      const stored = w.files().find((file) => bodyOf(file.text).includes(' quitting'));
      assert.ok(stored && bodyOf(stored.text).endsWith(typed), `stored: ${JSON.stringify(stored && bodyOf(stored.text).slice(-60))}`);
    } finally {
      await w.stop();
    }
  });
});
