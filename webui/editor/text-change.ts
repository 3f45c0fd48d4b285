/// The change that turns one text into another, found by a character diff,
/// so that what an editor keeps across it (the selection, the undo history)
/// stays next to the same characters.

import { diff } from '@codemirror/merge';
import { ChangeSet } from '@codemirror/state';

// A long, very different pair of texts gets a coarser diff after this long,
// in milliseconds.
const diffTimeoutMs = 40;

/// The changes from `before` to `after`: only the stretches that differ are
/// replaced.
export function changeBetween(before: string, after: string): ChangeSet {
  const changes = diff(before, after, { timeout: diffTimeoutMs }).map((change) => ({
    from: change.fromA,
    to: change.toA,
    insert: after.slice(change.fromB, change.toB)
  }));
  return ChangeSet.of(changes, before.length);
}
