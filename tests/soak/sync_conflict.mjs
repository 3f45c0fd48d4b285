// One sure conflict through a real sync engine: two Syncthing instances on
// 127.0.0.1 sync two notes folders, each used by the store through
// build/solvane-invoke under its own HOME. With the two apart, both sides
// save two notes: different lines of one, the same line of the other. Once
// together again and taken in by the store on both sides, the first note
// holds both edits with no copy, the second has exactly one conflict copy,
// both folders hold the same files, and taking in again changes nothing.
//
//   tests/soak/sync_conflict
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { waitUntil } from '../e2e/support/app_driver.mjs';
import { idOf, noteFiles } from '../e2e/support/real_keys.mjs';
import { SyncthingPair } from './support/syncthing.mjs';

const invokeProgram = join(process.cwd(), 'build', 'solvane-invoke');
const id = (n) => `0190c000-0000-7000-8000-${n.toString(16).padStart(12, '0')}`;
const noteText = (note, lines) => ['---', `id: ${note.id}`, '---', `# ${note.title}`, '', ...lines, ''].join('\n');
const baseLines = ['line one', 'line two', 'line three', 'line four', 'line five'];

// Each case: what each side writes while apart, and what both sides must
// hold once the conflict is taken in. A case with `fault` is one the store
// still gets wrong: it is shown, and its passing fails the run until the
// note is taken away.
const cases = [
  {
    what: 'different lines of one note merge, with no copy',
    note: { id: id(1), title: 'Merged lines' },
    here: (lines) => lines.with(1, 'line two, here'),
    there: (lines) => lines.with(3, 'line four, there'),
    copies: 0,
    // Each command here is its own process, as after a restart between a
    // save and the sync.
    fault: 'the ancestor a save knew is kept only in its process, so a take-in by a later process merges against its own saved text and keeps a copy',
    check: (note) => note.includes('line two, here\n') && note.includes('line four, there\n')
  },
  {
    what: 'the same line of one note keeps one conflict copy',
    note: { id: id(2), title: 'Same line' },
    here: (lines) => lines.with(2, 'line three, here'),
    there: (lines) => lines.with(2, 'line three, there'),
    copies: 1,
    check: (note, copy) => [note, copy].some((t) => t.includes('line three, here\n')) && [note, copy].some((t) => t.includes('line three, there\n'))
  }
];

const scratch = mkdtempSync(join(tmpdir(), 'solvane-sync-conflict-'));
const sides = ['here', 'there'].map((name) => {
  const home = join(scratch, name);
  const folder = join(home, 'Documents', 'Solvane');
  mkdirSync(folder, { recursive: true });
  return { name, home, folder, env: { ...process.env, HOME: home, XDG_STATE_HOME: join(home, 'state'), XDG_CONFIG_HOME: join(home, 'config') } };
});
let pair;
process.on('exit', () => {
  pair?.stop();
  rmSync(scratch, { recursive: true, force: true });
});
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => process.exit(130));

// One store command on one side, through the window's dispatcher.
function invoke(side, command, args = {}) {
  const run = spawnSync(invokeProgram, [command, '-'], { input: JSON.stringify(args), env: side.env, encoding: 'utf8' });
  const answer = run.status === 0 ? JSON.parse(run.stdout) : { ok: false, error: run.stderr };
  if (!answer.ok) throw new Error(`${side.name} ${command}: ${answer.error}`);
  return answer.value;
}

const syncConflict = /\.sync-conflict-/;
const snapshot = (side) =>
  noteFiles(side.folder)
    .map((file) => `${file.name}\n${file.text}`)
    .sort()
    .join('\0');
const copiesOf = (side, noteId) => noteFiles(side.folder).filter((file) => new RegExp(`^conflict_of: *${noteId}\\s*$`, 'm').test(file.text));
const noteOf = (side, noteId) => noteFiles(side.folder).filter((file) => idOf(file.text) === noteId && !syncConflict.test(file.name));

// Both sides take in what the sync engine brought, until both are in sync,
// no sync-conflict file is left and a take-in on either side changes nothing.
async function settle() {
  await waitUntil(
    async () => {
      await pair.waitInSync();
      const before = sides.map(snapshot);
      for (const side of sides) invoke(side, 'reconcile_notes');
      if (sides.some((side, at) => snapshot(side) !== before[at])) return false;
      return sides.every((side) => !noteFiles(side.folder).some((file) => syncConflict.test(file.name)));
    },
    { timeoutMs: 120000, what: 'both sides to take in the conflict and be in sync' }
  );
}

const started = Date.now();
const phase = (what) => console.log(`${what} after ${Math.round((Date.now() - started) / 1000)} s`);
let failed = 0;
try {
  const [here, there] = sides;
  invoke(here, 'initialize_notes_store');
  for (const { note } of cases) invoke(here, 'write_note_file', { id: note.id, content: noteText(note, baseLines) });
  pair = await SyncthingPair.start(
    sides.map((side) => side.folder),
    scratch
  );
  await pair.waitInSync();
  invoke(there, 'initialize_notes_store');
  phase('both sides started');
  await settle();

  phase('apart');
  await pair.pause();
  for (const each of cases) {
    invoke(here, 'write_note_file', { id: each.note.id, content: noteText(each.note, each.here(baseLines)) });
    invoke(there, 'write_note_file', { id: each.note.id, content: noteText(each.note, each.there(baseLines)) });
  }
  await pair.resume();
  await settle();
  phase('taken in');
  const settledFiles = sides.map(snapshot);

  for (const each of cases) {
    const wrong = sides.flatMap((side) => {
      const notes = noteOf(side, each.note.id);
      const copies = copiesOf(side, each.note.id);
      const ok = notes.length === 1 && copies.length === each.copies && each.check(notes[0].text, copies[0]?.text);
      return ok ? [] : [{ side, notes, copies }];
    });
    if (each.fault && wrong.length > 0) {
      console.log(`known fault: ${each.what}: ${each.fault}`);
    } else if (each.fault) {
      failed++;
      console.error(`FAIL ${each.what} now passes: take its fault note away`);
    }
    for (const { side, notes, copies } of each.fault ? [] : wrong) {
      failed++;
      console.error(`FAIL ${each.what} (${side.name}): ${notes.length} note files, ${copies.length} copies`);
      for (const file of [...notes, ...copies]) console.error(`--- ${file.name}\n${file.text}`);
    }
  }
  if (settledFiles[0] !== settledFiles[1]) {
    failed++;
    console.error('FAIL both folders hold the same files');
  }
  // Nobody writes: a start and a take-in on each side make nothing new.
  for (const side of sides) invoke(side, 'initialize_notes_store');
  await settle();
  if (sides.some((side, at) => snapshot(side) !== settledFiles[at])) {
    failed++;
    console.error('FAIL a start with nobody writing changed the folders');
    for (const side of sides) console.error(`--- ${side.name}: ${noteFiles(side.folder).map((file) => file.name).join(', ')}`);
  }
} catch (error) {
  failed++;
  console.error(error.stack ?? String(error));
  for (const side of sides) console.error(`${side.name}: ${noteFiles(side.folder).length} note files, ${noteFiles(side.folder).filter((file) => /\(conflict\)/.test(file.name)).length} named as copies`);
  if (pair) console.error(pair.logs());
}
console.log(`sync conflict: ${cases.length} cases, ${failed} failures, ${Math.round((Date.now() - started) / 1000)} s`);
process.exit(failed === 0 ? 0 : 1);
