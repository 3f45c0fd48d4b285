// Generated notes folders for the scale benchmarks: notes of about 2 KB with
// front-matter tags, tasks and, in every fifth note, a record block.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

/// Where the benchmarks keep their homes between runs; SOLVANE_SCALE_WORK
/// names another folder, so that runs side by side keep apart.
export const scaleWork = process.env.SOLVANE_SCALE_WORK
  ? path.resolve(process.env.SOLVANE_SCALE_WORK)
  : path.join(os.tmpdir(), `solvane-scale-${process.getuid()}`);

const tagPool = ['work', 'work/projects', 'work/meetings', 'home', 'home/garden', 'reading', 'reading/books', 'ideas', 'travel', 'health',
  'family', 'finance', 'recipes', 'music', 'journal', 'journal/daily', 'code', 'code/snippets', 'people', 'places'];
const words = 'the of and a to in is you that it he was for on are as with his they at be this have from or one had by word but not what all were we when your can said there use an each which she do how their if will up other about out many then them these so some her would make like him into time has look two more write go see number no way could people my than first been call who oil its now find long down day did get come made may part'.split(' ');

/// `accents` adds a line with characters beyond ASCII to each note, as most
/// people's notes hold some ("café…").
export function noteText(i, { accents = false } = {}) {
  let seed = i * 7919 + 13;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const sentence = () => Array.from({ length: 8 + Math.floor(random() * 10) }, () => words[Math.floor(random() * words.length)]).join(' ');
  const tags = [tagPool[i % tagPool.length], tagPool[(i * 7) % tagPool.length]];
  const lines = ['---', `id: bench-${i}`, `tags: [${[...new Set(tags)].join(', ')}]`, '---', `# Note ${i} ${sentence().slice(0, 30)}`, ''];
  if (accents) lines.push('Café… déjà vu, “quoted”.', '');
  while (lines.join('\n').length < 1800) {
    const roll = random();
    if (roll < 0.2) lines.push(`- [${random() < 0.3 ? 'x' : ' '}] ${sentence()}`);
    else lines.push(sentence() + '.', '');
  }
  if (i % 5 === 0) lines.push(':::book', `title: Book ${i}`, `author: Author ${i % 97}`, 'tags: reading, shelf', ':::');
  return lines.join('\n') + '\n';
}

const homeName = (count, { accents = false } = {}) => `${count}${accents ? '-accents' : ''}`;

/// A HOME with `count` notes, made once and kept for later runs; `options`
/// are those of noteText.
export function notesHome(count, options = {}) {
  const home = path.join(scaleWork, `home-${homeName(count, options)}`);
  const folder = path.join(home, 'Documents', 'Solvane');
  const done = path.join(home, '.complete');
  if (existsSync(done)) return home;
  rmSync(home, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const now = Date.now() / 1000;
  for (let i = 0; i < count; i++) {
    const file = path.join(folder, `note-${String(i).padStart(5, '0')}.md`);
    writeFileSync(file, noteText(i, options));
    const time = now - i * 3600;
    utimesSync(file, time, time);
  }
  writeFileSync(done, '');
  return home;
}

/// Saving during a run changes the notes; each run starts from a fresh copy
/// of the home's state folder and its notes as they were made. `name` keeps
/// the copies of different benchmarks apart; `options` are notesHome's.
export function freshHome(count, name = 'run', options = {}) {
  const source = notesHome(count, options);
  const home = path.join(scaleWork, `${name}-${homeName(count, options)}`);
  rmSync(home, { recursive: true, force: true });
  spawnSync('cp', ['-a', source, home]);
  return home;
}

/// A HOME with `live` notes, `archived` archived ones and `deleted` ones in
/// Recently Deleted (moved within the last day), made once and kept.
export function storedNotesHome(live, archived, deleted) {
  const home = path.join(scaleWork, `home-stored-${live}-${archived}-${deleted}`);
  const folder = path.join(home, 'Documents', 'Solvane');
  const done = path.join(home, '.complete');
  if (existsSync(done)) return home;
  rmSync(home, { recursive: true, force: true });
  const folders = [folder, path.join(folder, 'archived'), path.join(folder, '.solvane', 'recently-deleted')];
  for (const each of folders) mkdirSync(each, { recursive: true });
  const movedAt = Date.now() - 3_600_000;
  let i = 0;
  for (const [at, count] of [[0, live], [1, archived], [2, deleted]]) {
    for (let n = 0; n < count; n++, i++) {
      const stem = `note-${String(i).padStart(6, '0')}`;
      writeFileSync(path.join(folders[at], at === 0 ? `${stem}.md` : `${movedAt - i}-${stem}.md`), noteText(i));
    }
  }
  writeFileSync(done, '');
  return home;
}
