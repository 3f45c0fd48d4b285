// Typing in the real window: keys go to the application as X events, and
// after every step the note files on disk are read back. A step is done when
// the focused editor shows what was typed; it passes when the note's file then
// holds the editor's text, so every typed character reached the disk.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { RealWindow, bodyOf } from './support/real_keys.mjs';

const markers = ['- ', '* ', '+ ', '1. ', '- [ ] ', '> ', '# ', '```', '-'];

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

  for (const delay of [20, 40]) {
    test(`lines that begin with each Markdown marker, at ${delay} ms a key`, async () => {
      w.key('ctrl+End');
      w.key(['Return', 'Return']);
      await typeAndStore(w, `Markers at ${delay} ms`, delay);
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
    });
  }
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
