// Soak: the real application types into two notes (real X keys) while other
// programs change the same notes and others in the folder: sed -i, cp over,
// append, rename in, delete and re-create. At the end every line either side
// wrote must be in its note or in a conflict copy of it. Prints the count of
// lost lines and exits non-zero unless it is 0.
//
//   tests/soak/typing [ROUNDS]     (default 8)
import { spawnSync } from 'node:child_process';
import { appendFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { waitUntil } from '../e2e/support/app_driver.mjs';
import { RealWindow, idOf } from '../e2e/support/real_keys.mjs';
import { openTwoPanes, typeLine } from './support/two_panes.mjs';

const rounds = Number(process.argv[2] ?? 8);
if (!Number.isInteger(rounds) || rounds < 1) {
  console.error('usage: node tests/soak/typing_soak.mjs [ROUNDS]');
  process.exit(2);
}

const id = (n) => `0190a000-0000-7000-8000-${n.toString(16).padStart(12, '0')}`;
// Notes typed into (one per pane) and notes only other programs change.
const typed = [
  { key: 'one', id: id(0x5001), title: 'Soak one', pane: 'primary' },
  { key: 'two', id: id(0x5002), title: 'Soak two', pane: 'secondary' }
];
const others = [
  { key: 'other', id: id(0x5003), title: 'Soak other' },
  { key: 'again', id: id(0x5004), title: 'Soak again' }
];
const noteText = (note, lines = []) => ['---', `id: ${note.id}`, 'tags: [soak]', '---', `# ${note.title}`, '', 'first line', ...lines, ''].join('\n');

// Every line written, with the id of the note it was written to.
const written = [];
const outsideLog = [];

const w = await RealWindow.start({
  prepare: (folder) => {
    mkdirSync(folder, { recursive: true });
    for (const note of [...typed, ...others]) writeFileSync(join(folder, `${note.title}.md`), noteText(note));
  }
});
const scratch = mkdtempSync(join(tmpdir(), 'solvane-soak-'));
const fileOf = (noteId) => w.files().find((file) => idOf(file.text) === noteId);
const run = (command, ...args) => {
  const result = spawnSync(command, args, { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${result.stderr}`);
};

// What other programs do, each writing one new line into a note. Those
// that read the file first act on what is on disk at that moment.
const outside = {
  sedTop(note, line) {
    const file = fileOf(note.id);
    if (!file) return false;
    run('sed', '-i', `/^# ${note.title}$/a ${line}`, join(w.folder, file.name));
    return true;
  },
  sedEnd(note, line) {
    const file = fileOf(note.id);
    if (!file) return false;
    run('sed', '-i', `$a ${line}`, join(w.folder, file.name));
    return true;
  },
  copyOver(note, line) {
    const file = fileOf(note.id);
    if (!file) return false;
    const copy = join(scratch, 'copy.md');
    writeFileSync(copy, file.text.replace(`# ${note.title}\n`, `# ${note.title}\n${line}\n`));
    run('cp', copy, join(w.folder, file.name));
    return true;
  },
  append(note, line) {
    const file = fileOf(note.id);
    if (!file) return false;
    appendFileSync(join(w.folder, file.name), `${file.text.endsWith('\n') ? '' : '\n'}${line}\n`);
    return true;
  },
  // A new note made elsewhere and moved into the folder.
  renameIn(_note, line, round) {
    const note = { id: id(0x600000 + round), title: `Soak moved ${round}` };
    const made = join(scratch, `moved ${round}.md`);
    writeFileSync(made, noteText(note, [line]));
    run('mv', made, join(w.folder, `${note.title}.md`));
    return note;
  },
  deleteAndRecreate(note, line) {
    const file = fileOf(note.id);
    if (!file) return false;
    const path = join(w.folder, file.name);
    run('rm', path);
    writeFileSync(path, `${file.text}${file.text.endsWith('\n') ? '' : '\n'}${line}\n`);
    return true;
  }
};
const onTyped = ['sedTop', 'copyOver', 'sedEnd', 'append'];
const onOthers = ['sedTop', 'copyOver', 'append', 'deleteAndRecreate', 'renameIn'];

function outsideWrite(op, note, round) {
  const line = `outside ${op} ${note.key} r${round}`;
  const done = outside[op](note, line, round);
  if (!done) return;
  const target = typeof done === 'object' ? done : note;
  written.push({ id: target.id, line, by: op });
  outsideLog.push(`${Date.now()} ${op} ${target.id} ${line}`);
}

let status = 1;
try {
  // The primary pane on the first note, the second pane on the other.
  await openTwoPanes(w, typed[0], typed[1]);

  for (let round = 0; round < rounds; round++) {
    for (const [at, note] of typed.entries()) {
      const line = `typed ${note.key} r${round} and some words`;
      written.push({ id: note.id, line, by: 'keys' });
      // While the keys go in: the same note once the line's round and one
      // more letter have reached the editor, then another note a few letters
      // later.
      const own = `typed ${note.key} r${round} `.length;
      await typeLine(w, note.pane, line, {
        delay: round % 2 ? 40 : 20,
        at: [
          { letters: own + 1, then: () => outsideWrite(onTyped[(round + at) % onTyped.length], note, round) },
          { letters: own + 7, then: () => outsideWrite(onOthers[(round * 2 + at) % onOthers.length], others[(round + at) % others.length], round) }
        ]
      });
    }
  }

  // Quit; the window stores what is in the editors first.
  w.key('ctrl+q');
  await waitUntil(() => !w.isOpen(), { timeoutMs: 60000, what: 'the window to close' });

  const files = w.files();
  const holds = (noteId, line) =>
    files.some(
      (file) =>
        (idOf(file.text) === noteId || new RegExp(`^conflict_of: ${noteId}$`, 'm').test(file.text)) &&
        file.text.split(/\r?\n/).includes(line)
    );
  const lost = written.filter(({ id: noteId, line }) => !holds(noteId, line));
  const conflicts = files.filter((file) => /^conflict_of: /m.test(file.text)).length;
  console.log(`soak: ${rounds} rounds, ${written.length} lines written (${written.filter((each) => each.by === 'keys').length} typed), ${conflicts} conflict copies`);
  console.log(`lost lines: ${lost.length}`);
  for (const each of lost) console.log(`  lost (${each.by}) ${each.id}: ${each.line}`);
  if (lost.length > 0) {
    console.log('outside writes:');
    for (const entry of outsideLog) console.log(`  ${entry}`);
    for (const file of files) console.log(`--- ${file.name}\n${file.text}`);
  }
  status = lost.length === 0 ? 0 : 1;
} finally {
  await w.stop();
  rmSync(scratch, { recursive: true, force: true });
}
process.exit(status);
