/// The rows of the note list: a label row per note group and a row per note
/// (see `groupNotes`). A list that differs from the last one only by notes
/// replaced in place (`replacedAt`), each staying pinned or not and in its
/// date group, on the same day, changes only those notes' rows; any other
/// list is grouped again.

import { noteDateGroupSpan, replacedAt, replacedSince, sameDay, type PageNote } from '$model';
import type { VirtualRow } from '$views';
import { groupNotes } from './sidebar-model';

export interface NoteListRow extends VirtualRow {
  label?: string;
  note?: PageNote;
}

/// Heights assumed until a row is measured: a label and a note row with a
/// one-line excerpt.
export const labelEstimate = 30;
export const noteEstimate = 86;

export interface NoteListLayout {
  rows: readonly NoteListRow[];
  /// The time the groups were worked out against.
  now: number;
}

export class NoteListRows {
  // Rows are kept per note and per group, so that a new grouping makes
  // rows only for the notes that changed.
  readonly #noteRows = new WeakMap<PageNote, NoteListRow>();
  readonly #labelRows = new Map<string, NoteListRow>();
  #notes: readonly PageNote[] = [];
  #layout: NoteListLayout = { rows: [], now: 0 };
  // The row of each note of `#notes`, by its place in the list.
  #rowOf = new Int32Array(0);

  /// The rows of `notes` (newest first) seen at `now`.
  layout(notes: readonly PageNote[], now: number): NoteListLayout {
    const patched = this.#patched(notes, now);
    if (patched) {
      this.#layout = patched;
    } else {
      const rows: NoteListRow[] = [];
      // Pinned and other notes each keep list order in their rows.
      const pinnedRows: number[] = [];
      const otherRows: number[] = [];
      for (const group of groupNotes(notes, now)) {
        rows.push(this.#labelRow(group.key, group.label));
        for (const note of group.notes) {
          (note.pinned ? pinnedRows : otherRows).push(rows.length);
          rows.push(this.#noteRow(note));
        }
      }
      const rowOf = new Int32Array(notes.length);
      let pinned = 0;
      let other = 0;
      for (let at = 0; at < notes.length; at++) rowOf[at] = notes[at].pinned ? pinnedRows[pinned++] : otherRows[other++];
      this.#rowOf = rowOf;
      this.#layout = { rows, now };
    }
    this.#notes = notes;
    return this.#layout;
  }

  #patched(notes: readonly PageNote[], now: number): NoteListLayout | null {
    const { rows, now: then } = this.#layout;
    if (!sameDay(now, then)) return null;
    const replaced = replacedSince(notes, this.#notes);
    if (!replaced) return null;
    for (const at of replaced) {
      const before = this.#notes[at];
      const after = notes[at];
      if (before.id !== after.id || before.pinned !== after.pinned) return null;
      if (!before.pinned) {
        const span = noteDateGroupSpan(before.updatedAt, then);
        if (!(after.updatedAt >= span.start && after.updatedAt < span.end)) return null;
      }
    }
    if (replaced.length === 0) return this.#layout;
    return {
      rows: replacedAt(
        rows,
        replaced.map((at) => this.#rowOf[at]),
        replaced.map((at) => this.#noteRow(notes[at]))
      ),
      now: then
    };
  }

  #noteRow(note: PageNote): NoteListRow {
    let row = this.#noteRows.get(note);
    if (!row) this.#noteRows.set(note, (row = { key: `note:${note.id}`, estimate: noteEstimate, note }));
    return row;
  }

  #labelRow(key: string, label: string): NoteListRow {
    let row = this.#labelRows.get(key);
    if (!row || row.label !== label) this.#labelRows.set(key, (row = { key: `group:${key}`, estimate: labelEstimate, label }));
    return row;
  }
}
