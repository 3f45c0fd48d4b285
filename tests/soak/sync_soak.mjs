// Soak against a real sync engine: two Syncthing instances on 127.0.0.1, one
// syncing the application's notes folder, the other a second folder playing
// another computer. The application types real X keys into two open notes
// while a script on the other folder appends lines, edits lines mid-line,
// creates, deletes and renames notes, and writes the note being typed into
// at the same moment, and appends to a note's file under its old name while
// a new title is typed. Once both sides are quiet and in sync, every line
// written must be in a live note file on both sides (conflict copies
// count; the application's versions do not). Prints the count of lost
// lines and exits non-zero unless it is 0.
//
//   tests/soak/sync [MINUTES]     (default 2: minutes of writing)
import { appendFileSync, mkdirSync, mkdtempSync, renameSync, rmSync, unlinkSync, watch, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { waitUntil } from '../e2e/support/app_driver.mjs';
import { RealWindow, idOf, noteFiles } from '../e2e/support/real_keys.mjs';
import { SyncthingPair } from './support/syncthing.mjs';
import { openTwoPanes, typeLine } from './support/two_panes.mjs';

const minutes = Number(process.argv[2] ?? 2);
if (!(minutes > 0)) {
  console.error('usage: node tests/soak/sync_soak.mjs [MINUTES]');
  process.exit(2);
}

const id = (n) => `0190b000-0000-7000-8000-${n.toString(16).padStart(12, '0')}`;
// The notes typed into, one per pane, and one only the other side writes.
const typed = [
  { key: 'one', id: id(0x5001), title: 'Synced one', pane: 'primary' },
  { key: 'two', id: id(0x5002), title: 'Synced two', pane: 'secondary' }
];
const shared = { key: 'shared', id: id(0x5003), title: 'Synced shared' };
const noteText = (note, lines = []) => ['---', `id: ${note.id}`, 'tags: [sync]', '---', `# ${note.title}`, '', 'first line', ...lines, ''].join('\n');

// A sync engine's conflict file: the application takes it in (merged into
// its note or kept as a conflict copy); one left over is no live note.
const syncConflict = /\.sync-conflict-/;
const liveNoteFiles = (folder) => noteFiles(folder).filter((file) => !syncConflict.test(file.name));

// Every line that should be in some live note at the end, by what wrote
// it; a line edited or deleted on purpose leaves the set.
const expected = new Map();
const counts = {};
const log = [];
const expect = (line, by) => {
  expected.set(line, by);
  counts[by] = (counts[by] ?? 0) + 1;
};
const syncConflictNames = new Set();

let window;
let pair;
const watchers = [];
const scratch = mkdtempSync(join(tmpdir(), 'solvane-sync-soak-'));
const there = join(scratch, 'there');
mkdirSync(there);
// Whatever way this ends, the sync engines and the application end too.
function stopAll() {
  for (const watcher of watchers.splice(0)) watcher.close();
  pair?.stop();
}
process.on('exit', () => {
  stopAll();
  rmSync(scratch, { recursive: true, force: true });
});
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, async () => {
    stopAll();
    await window?.stop().catch(() => undefined);
    process.exit(130);
  });
}

// The other computer: plain file writes in its folder, by note id.
const thereFiles = () => noteFiles(there).filter((file) => !syncConflict.test(file.name));
const fileThere = (noteId) => thereFiles().find((file) => idOf(file.text) === noteId);
// The note a pane types into, as the other side sees it: the file holding
// the pane's last typed line (the pane may have gone on with a conflict
// copy), else the note's own file.
const lastTyped = new Map();
const typedFileThere = (note) => {
  const line = lastTyped.get(note.key);
  return (line && thereFiles().find((file) => file.text.split('\n').includes(line))) || fileThere(note.id);
};
// Writes a whole file the way editors do: a new file renamed over the old.
function replaceThere(name, text) {
  const temporary = join(scratch, 'edit.tmp');
  writeFileSync(temporary, text);
  renameSync(temporary, join(there, name));
}
// Notes the other side made (and may delete or rename): id -> title.
const made = new Map();
let serial = 0;

const elsewhere = {
  // A line appended to the note's end.
  append(note, round) {
    const file = typed.includes(note) ? typedFileThere(note) : fileThere(note.id);
    if (!file) return;
    const line = `remote append ${note.key} r${round} n${++serial} words`;
    appendFileSync(join(there, file.name), `${file.text.endsWith('\n') ? '' : '\n'}${line}\n`);
    expect(line, 'append');
    return line;
  },
  // A word put into the middle of a line written earlier (not the last).
  editMidLine(_note, round) {
    for (const file of thereFiles()) {
      const lines = file.text.split('\n');
      const at = lines.findIndex((line, index) => index < lines.length - 2 && expected.has(line) && !line.includes(' edited '));
      if (at < 0) continue;
      const old = lines[at];
      const words = old.split(' ');
      lines[at] = [...words.slice(0, 3), `edited r${round} n${++serial}`, ...words.slice(3)].join(' ');
      replaceThere(file.name, lines.join('\n'));
      expected.delete(old);
      expect(lines[at], 'mid-line edit');
      return lines[at];
    }
  },
  create(_note, round) {
    const note = { id: id(0x700000 + ++serial), title: `Remote ${serial}`, key: `remote${serial}` };
    const line = `remote create r${round} n${serial} words`;
    replaceThere(`${note.title}.md`, noteText(note, [line]));
    made.set(note.id, note);
    expect(line, 'create');
    return line;
  },
  // A note the other side made, deleted with whatever it holds.
  delete() {
    const [noteId] = made.keys();
    if (!noteId) return;
    made.delete(noteId);
    const file = fileThere(noteId);
    if (!file) return;
    unlinkSync(join(there, file.name));
    for (const line of file.text.split('\n')) expected.delete(line);
    return `deleted ${file.name}`;
  },
  // A note's file given another name; the typed notes too, now and then.
  rename(note, round) {
    const target = round % 4 === 3 ? note : [...made.values()].at(-1);
    const file = target && (typed.includes(target) ? typedFileThere(target) : fileThere(target.id));
    if (!file) return;
    const name = `${file.name.replace(/\.md$/, '')} r${round}.md`;
    renameSync(join(there, file.name), join(there, name));
    return `renamed ${file.name} to ${name}`;
  }
};
const others = ['editMidLine', 'create', 'append', 'rename', 'create', 'delete', 'editMidLine'];

function actElsewhere(op, note, round) {
  const done = elsewhere[op](note, round);
  if (done) log.push(`${Date.now()} ${op} ${done}`);
}

// Every sync engine conflict file that appears on either side, however soon
// the application takes it in.
function watchSyncConflicts(folder) {
  const watcher = watch(folder, (_event, name) => {
    // Not the sync engine's temporary files of one, named ".syncthing.*.tmp".
    if (name && syncConflict.test(name) && name.endsWith('.md') && !name.startsWith('.')) syncConflictNames.add(name);
  });
  watcher.on('error', () => undefined);
  watchers.push(watcher);
}

// What the page shows, for a failure's report.
async function describePage(w) {
  return w.run(`const active = document.activeElement;
    const panes = [...document.querySelectorAll('.editor-pane-stack[data-pane]')].map((stack) => stack.dataset.pane + ': ' + (stack.querySelector('.cm-content')?.textContent.slice(0, 60) ?? 'no editor'));
    const dialogs = [...document.querySelectorAll('[role="dialog"], [role="alertdialog"], dialog[open]')].map((each) => each.textContent.slice(0, 120));
    return ['focus: ' + (active ? active.tagName + '.' + active.className : 'none'), ...panes, ...dialogs.map((each) => 'dialog: ' + each)].join('\\n');`);
}

let status = 1;
try {
  window = await RealWindow.start({
    prepare: (folder) => {
      mkdirSync(folder, { recursive: true });
      for (const note of [...typed, shared]) writeFileSync(join(folder, `${note.title}.md`), noteText(note));
    }
  });
  watchSyncConflicts(window.folder);
  watchSyncConflicts(there);
  pair = await SyncthingPair.start([window.folder, there], scratch);
  await pair.waitInSync();
  await openTwoPanes(window, typed[0], typed[1]);

  const started = Date.now();
  let round = 0;
  let titleSuffix = '';
  // Bounded: at most a round a second of the run.
  for (; round < minutes * 60 && Date.now() - started < minutes * 60000; round++) {
    if (round % 5 === 4) {
      // A new title typed in the application (its file takes the new name)
      // while the other side appends to the file under the old name.
      // The last title's round is taken back first, so the title stays short.
      const title = ` (r${round})`;
      await typeLine(window, typed[0].pane, title, {
        delay: 40,
        keys: ['ctrl+Home', 'End', ...Array(titleSuffix.length).fill('BackSpace')],
        at: [{ letters: title.length - 1, then: () => actElsewhere('append', typed[0], round) }]
      });
      titleSuffix = title;
      log.push(`${Date.now()} title typed${title}`);
    }
    for (const [at, note] of typed.entries()) {
      const line = `typed ${note.key} r${round} and some words`;
      expect(line, 'keys');
      const own = `typed ${note.key} r${round} `.length;
      // While the keys go in: the same note on the other side once the
      // round's letters are in, then another change a few letters later.
      await typeLine(window, note.pane, line, {
        delay: round % 2 ? 40 : 20,
        at: [
          { letters: own + 1, then: () => actElsewhere('append', note, round) },
          { letters: own + 7, then: () => actElsewhere(others[(round * 2 + at) % others.length], round % 3 === 2 ? shared : note, round) }
        ]
      });
      lastTyped.set(note.key, line);
    }
  }

  // Quiet with the application still open (it takes in what arrives), then
  // once more after it quit.
  await pair.waitInSync();
  window.key('ctrl+q');
  await waitUntil(() => !window.isOpen(), { timeoutMs: 60000, what: 'the window to close' });
  await pair.waitInSync();

  const lostOn = (folder) => {
    const lines = new Set(liveNoteFiles(folder).flatMap((file) => file.text.split(/\r?\n/)));
    return [...expected].filter(([line]) => !lines.has(line));
  };
  const lost = { here: lostOn(window.folder), there: lostOn(there) };
  const conflictCopies = liveNoteFiles(window.folder).filter((file) => /^conflict_of: /m.test(file.text)).length;
  const leftOver = noteFiles(window.folder).filter((file) => syncConflict.test(file.name)).length;
  const kinds = Object.entries(counts)
    .map(([by, count]) => `${count} ${by}`)
    .join(', ');
  console.log(`sync soak: ${minutes} min, ${round} rounds, lines written: ${kinds}`);
  console.log(`sync engine conflict files seen: ${syncConflictNames.size}, left over: ${leftOver}; conflict copies: ${conflictCopies}`);
  console.log(`lost lines: ${lost.here.length} here, ${lost.there.length} there`);
  for (const [side, lines] of Object.entries(lost)) for (const [line, by] of lines) console.log(`  lost ${side} (${by}): ${line}`);
  if (lost.here.length + lost.there.length > 0) {
    console.log('other side:');
    for (const entry of log) console.log(`  ${entry}`);
    for (const file of noteFiles(window.folder)) console.log(`--- ${file.name}\n${file.text}`);
  }
  status = lost.here.length + lost.there.length === 0 ? 0 : 1;
} catch (error) {
  console.error(error);
  if (window) console.error(await describePage(window).catch((failure) => `page not read: ${failure.message}`));
  if (pair) console.error(pair.logs());
} finally {
  stopAll();
  await window?.stop();
}
process.exit(status);
