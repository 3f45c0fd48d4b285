// Closing a tab with its close button in the real window: the button goes
// with its tab, and the pane's editor takes the focus, so the next keys
// land in the note the pane shows.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { RealWindow } from './support/real_keys.mjs';

describe('closing a tab', () => {
  let w;
  before(async () => {
    w = await RealWindow.start({
      prepare: (folder) => {
        mkdirSync(folder, { recursive: true });
        writeFileSync(join(folder, 'Kept.md'), '---\nid: 0190d000-0000-7000-8000-000000000001\n---\n# Kept\n\nbody\n');
      }
    });
  });
  after(() => w?.stop());

  const focusInEditor = 'document.activeElement?.classList.contains("cm-content")';

  for (const which of ['the other tab', 'the active tab']) {
    test(`closing ${which} gives the focus to the pane's editor`, async () => {
      await w.click('.note-button', 'Kept');
      await w.waitFor(focusInEditor);
      w.key('ctrl+t');
      await w.waitFor('document.querySelectorAll(".editor-tab").length === 2');
      w.type('Second');
      await w.waitForFocusedText('Second');
      const index = which === 'the other tab' ? 0 : 1;
      await w.click(`.editor-tab-item:nth-child(${index + 1}) .editor-tab-close`);
      await w.waitFor('document.querySelectorAll(".editor-tab").length === 0');
      await w.waitFor(focusInEditor, 5000);
    });
  }
});
