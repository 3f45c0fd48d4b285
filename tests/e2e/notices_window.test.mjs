// Failures seen in the real window: a print that fails says so until it is
// closed; a save that keeps failing shows a notice that names the note and
// the error, Quit says why the window stays open, and both go once the cause
// is removed and a save succeeds.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { bodyOf, RealWindow } from './support/real_keys.mjs';

const note = '---\nid: notices-plans\n---\n# Plans\n\nfirst line';

// Makes `folder` refuse new entries, so that no save can place its file
// there; root is refused only by the immutable flag. Answers the undo, or
// a reason when the file system allows neither.
function refuseWrites(folder) {
  if (process.getuid?.() !== 0) {
    chmodSync(folder, 0o555);
    return { undo: () => chmodSync(folder, 0o755) };
  }
  const run = spawnSync('chattr', ['+i', folder], { encoding: 'utf8' });
  if (run.status !== 0) return { reason: `chattr +i: ${run.stderr || run.error?.message}` };
  return {
    undo: () => {
      const back = spawnSync('chattr', ['-i', folder], { encoding: 'utf8' });
      assert.equal(back.status, 0, back.stderr);
    }
  };
}

const noticeTexts = `[...document.querySelectorAll('.notice')].filter((n) => n.getBoundingClientRect().width > 0).map((n) => n.textContent.trim())`;

describe('a save that keeps failing in the real window', () => {
  let w;
  let refusal;
  before(async () => {
    w = await RealWindow.start({
      // A print program that fails, as lp does without a printer.
      env: { SOLVANE_PRINT_PROGRAM: '/bin/false' },
      prepare: (folder) => {
        mkdirSync(folder, { recursive: true });
        writeFileSync(join(folder, 'Plans.md'), note);
      }
    });
  });
  after(async () => {
    refusal?.undo?.();
    await w?.stop();
  });

  test('a failed print shows its error until the notice is closed', async () => {
    await w.waitFor("document.querySelector('.editor-pane-stack[data-pane=\"primary\"] .cm-content')?.textContent.startsWith('# Plans')");
    await w.click('.editor-pane-stack[data-pane="primary"] .cm-content');
    w.key('ctrl+p');
    await w.waitFor(`${noticeTexts}.includes('Could not send note to the print flow')`);
    await w.click('.notice-close');
    await w.waitFor(`${noticeTexts}.length === 0`);
  });

  test('shows the note and the error, keeps the window open on Ctrl+Q and says why, and clears once saved', async (t) => {
    refusal = refuseWrites(w.folder);
    if (refusal.reason) return t.skip(refusal.reason);

    await w.click('.editor-pane-stack[data-pane="primary"] .cm-content');
    w.key('ctrl+End');
    w.type(' typed while refused', 30);
    await w.waitForFocusedTail(' typed while refused');
    await w.waitFor(`${noticeTexts}.some((text) => text.startsWith('"Plans" is not saved: Could not write note file: ') && text.includes('not permitted'))`);

    w.key('ctrl+q');
    await w.waitFor(`${noticeTexts}.includes('The window stays open while "Plans" is not saved.')`);
    assert.equal(w.isOpen(), true, 'the window stays open');
    assert.equal(bodyOf(w.files().find((file) => file.name === 'Plans.md').text), '# Plans\n\nfirst line');

    refusal.undo();
    refusal = undefined;
    await w.waitForFile((text) => bodyOf(text) === '# Plans\n\nfirst line typed while refused');
    await w.waitFor(`${noticeTexts}.length === 0`);

    w.key('ctrl+q');
    await waitUntil(() => !w.isOpen(), { timeoutMs: 30000, what: 'the window to close' });
  });
});
