// A full disk at a session's end: the texts the window cannot write stay in
// its journal outside the notes folder, and the next start stores them.
// The notes folder is a small tmpfs of its own (root only; skipped with the
// reason otherwise). Keys are real; the files are read back.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { bodyOf } from './support/real_keys.mjs';
import { RecordedWindow, storedWith, typeAtEnd } from './support/recorded_app.mjs';

const mounted = [];
const mountSmallTmpfs = (folder) => {
  mkdirSync(folder, { recursive: true });
  const run = spawnSync('mount', ['-t', 'tmpfs', '-o', 'size=2m', 'tmpfs', folder], { encoding: 'utf8' });
  if (run.status !== 0) return run.stderr.trim() || 'mount failed';
  mounted.push(folder);
  return undefined;
};

test('SIGTERM while the notes folder is full: exit status 1, and the next start stores what was typed', async (t) => {
  let refused;
  const w = await RecordedWindow.start({
    prepare: (folder) => {
      refused = mountSmallTmpfs(folder);
      mkdirSync(folder, { recursive: true });
      writeFileSync(join(folder, 'Full.md'), '---\nid: 0190a000-0000-7000-8000-0000000f0111\n---\n# Full\n\nbefore');
    }
  });
  try {
    if (refused) {
      t.skip(`a tmpfs cannot be mounted here: ${refused}`);
      return;
    }
    const filler = join(w.folder, '.filler');
    spawnSync('dd', ['if=/dev/zero', `of=${filler}`, 'bs=64k', 'count=64'], { encoding: 'utf8' });
    const typed = ' typed while the disk was full 0123456789';
    await typeAtEnd(w, typed);
    await w.waitForFocusedTail(typed);
    process.kill(w.pid(), 'SIGTERM');
    assert.equal(await w.exitStatus(60000), 1);
    assert.equal(storedWith(w, typed), undefined, 'nothing could be written');
    rmSync(filler);
    rmSync(join(w.record, 'status'), { force: true });
    await w.app.close();
    w.app.id = (await w.app.driver.newSession([], { binary: join(import.meta.dirname, 'support/recorded_app.sh') })).id;
    await w.waitForBoot();
    const stored = storedWith(w, typed);
    assert.ok(stored, w.files().map((file) => JSON.stringify(bodyOf(file.text))).join(', '));
    assert.equal(bodyOf(stored.text), `# Full\n\nbefore${typed}`);
  } finally {
    // Detached first, so that the HOME can be removed with the window.
    for (const folder of mounted.splice(0)) spawnSync('umount', ['-l', folder]);
    await w.stop();
  }
});
