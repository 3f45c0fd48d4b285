// What the walk typed and where: each note the walk knows carries a line
// "ref-N" in its body, and every word the walk typed into a note is kept
// under that note's number. The notes on disk (live, archived and recently
// deleted) are read back and held against it.
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

import { bodyOf } from '../e2e/support/real_keys.mjs';

/// The note files under a notes folder, live and moved: [{ place, name, text }].
export function allNoteFiles(folder) {
  const places = [
    ['live', folder],
    ['archived', join(folder, 'archived')],
    ['deleted', join(folder, '.solvane', 'recently-deleted')]
  ];
  const files = [];
  for (const [place, dir] of places) {
    if (!existsSync(dir)) continue;
    for (const name of readdirSync(dir)) {
      if (!name.endsWith('.md')) continue;
      let text = '';
      try {
        text = readFileSync(join(dir, name), 'utf8');
      } catch {
        continue; // replaced between listing and reading
      }
      files.push({ place, name, text });
    }
  }
  return files;
}

/// The note number of a text ("ref-N" on a line of its own), or undefined.
export function refOf(text) {
  const match = /^ref-(\d+)$/m.exec(bodyOf(text));
  return match ? Number(match[1]) : undefined;
}

const wordIn = (text, word) => new RegExp(`(?<![A-Za-z0-9])${word}(?![A-Za-z0-9])`).test(text);

export class WalkModel {
  constructor(folder) {
    this.folder = folder;
    /// note number -> words typed into it
    this.typed = new Map();
    /// words typed where no note may take them (palette, dialogs, read-only views)
    this.stray = [];
    /// note number -> its text on disk at the last check
    this.snapshot = new Map();
    this.counter = 0;
    this.nextRef = 1;
  }

  /// A fresh word that nothing in the walk's notes holds.
  word(step) {
    return `w${step.toString(36)}q${(this.counter++).toString(36)}`;
  }

  /// A word meant for a field that is no note: the check fails if any
  /// note file ever holds it.
  strayWord(step) {
    const word = `zx${step.toString(36)}k${(this.counter++).toString(36)}`;
    this.stray.push(word);
    return word;
  }

  typedInto(ref, word) {
    if (!this.typed.has(ref)) this.typed.set(ref, []);
    this.typed.get(ref).push(word);
  }

  /// Forgets the words of a note whose text was set back to an older
  /// version: the version's words are what it must hold from now on.
  replaceWords(ref, words) {
    this.typed.set(ref, [...words]);
  }

  /// The files by note number; a number on two files is a fault.
  filesByRef() {
    const byRef = new Map();
    const faults = [];
    for (const file of allNoteFiles(this.folder)) {
      const ref = refOf(file.text);
      if (ref === undefined) continue;
      if (byRef.has(ref)) faults.push(`note ref-${ref} is in two files: ${byRef.get(ref).place}/${byRef.get(ref).name} and ${file.place}/${file.name}`);
      else byRef.set(ref, file);
    }
    return { byRef, faults };
  }

  /// Whether every typed word has reached its note's file (used to wait
  /// for the saves).
  wordsOnDisk() {
    const { byRef } = this.filesByRef();
    for (const [ref, words] of this.typed) {
      const file = byRef.get(ref);
      if (!file || !words.every((word) => wordIn(bodyOf(file.text), word))) return false;
    }
    return true;
  }

  /// The faults on disk now: a typed word missing from its note or found
  /// in another, a stray word in any note, a note changed that the step
  /// did not act on (`touched`: the note numbers it acted on; a step that
  /// made a new note may change any note it made).
  check(touched) {
    const { byRef, faults } = this.filesByRef();
    const files = allNoteFiles(this.folder);
    for (const [ref, words] of this.typed) {
      const file = byRef.get(ref);
      for (const word of words) {
        if (!file || !wordIn(bodyOf(file.text), word)) {
          faults.push(`typed "${word}" is missing from note ref-${ref}${file ? ` (${file.place}/${file.name}, ending ${JSON.stringify(bodyOf(file.text).slice(-160))})` : ' (no file)'}`);
        }
        for (const other of files) {
          const otherRef = refOf(other.text);
          if (otherRef !== ref && wordIn(other.text, word)) faults.push(`typed "${word}" (into ref-${ref}) is in ${other.place}/${other.name} (ref-${otherRef})`);
        }
      }
    }
    for (const word of this.stray) {
      for (const file of files) if (wordIn(file.text, word)) faults.push(`"${word}", typed outside any note, is in ${file.place}/${file.name}`);
    }
    for (const [ref, file] of byRef) {
      const before = this.snapshot.get(ref);
      const now = `${file.place}\n${file.text}`;
      if (before !== undefined && before !== now && !touched.has(ref)) {
        faults.push(`note ref-${ref} changed though the step did not act on it:\n--- before\n${before}\n--- now\n${now}`);
      }
      this.snapshot.set(ref, now);
    }
    for (const ref of this.snapshot.keys()) {
      if (!byRef.has(ref) && !touched.has(ref)) faults.push(`note ref-${ref} is gone from disk`);
    }
    return faults;
  }
}
