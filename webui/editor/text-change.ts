/// The change that turns one text into another, found by a diff, so that
/// what an editor keeps across it (the selection, the undo history) stays
/// next to the same characters. Lines are compared first and characters
/// only within the lines that differ; both comparisons are bounded, and a
/// stretch beyond the bound is replaced whole.

import { diff } from '@codemirror/merge';
import { ChangeSet, type ChangeSpec } from '@codemirror/state';

// Changed lines or characters the exact comparison scans before it settles
// for a coarser answer, and the time it may take, in milliseconds.
const bounds = { scanLimit: 1000, timeout: 20 };
// Lines are compared as one character each, below the surrogate range.
const maxDistinctLines = 0xd7ff;

/// The changes from `before` to `after`: only the stretches that differ are
/// replaced.
export function changeBetween(before: string, after: string): ChangeSet {
  const [start, end] = sameEnds(before, after);
  const changes: ChangeSpec[] = [];
  const middleA = before.slice(start, before.length - end);
  const middleB = after.slice(start, after.length - end);
  const lines = lineBlocks(middleA, middleB) ?? [{ fromA: 0, toA: middleA.length, fromB: 0, toB: middleB.length }];
  for (const block of lines) {
    const a = middleA.slice(block.fromA, block.toA);
    const b = middleB.slice(block.fromB, block.toB);
    const offset = start + block.fromA;
    for (const change of diff(a, b, bounds)) {
      changes.push({ from: offset + change.fromA, to: offset + change.toA, insert: b.slice(change.fromB, change.toB) });
    }
  }
  return ChangeSet.of(changes, before.length);
}

interface Block {
  fromA: number;
  toA: number;
  fromB: number;
  toB: number;
}

// The lengths of the equal start and end of the texts, cut back to whole
// lines so that the lines between compare as lines.
function sameEnds(before: string, after: string): [number, number] {
  const shorter = Math.min(before.length, after.length);
  let start = 0;
  while (start < shorter && before.charCodeAt(start) === after.charCodeAt(start)) start++;
  let end = 0;
  while (end < shorter - start && before.charCodeAt(before.length - 1 - end) === after.charCodeAt(after.length - 1 - end)) end++;
  // The start back to the beginning of its line, the end on to just after
  // the first line feed within it.
  start = start === 0 ? 0 : before.lastIndexOf('\n', start - 1) + 1;
  const feed = before.indexOf('\n', before.length - end);
  return [start, feed < 0 ? 0 : before.length - (feed + 1)];
}

// The stretches of whole lines (each with its line feed) that differ, by a
// diff over the lines written as one character each; null when the texts
// have too many distinct lines for that.
function lineBlocks(before: string, after: string): Block[] | null {
  const codes = new Map<string, string>();
  const encode = (lines: string[]) => {
    let encoded = '';
    for (const line of lines) {
      let code = codes.get(line);
      if (code === undefined) {
        if (codes.size >= maxDistinctLines) return null;
        code = String.fromCharCode(codes.size + 1);
        codes.set(line, code);
      }
      encoded += code;
    }
    return encoded;
  };
  const linesA = before.match(/[^\n]*\n|[^\n]+/g) ?? [];
  const linesB = after.match(/[^\n]*\n|[^\n]+/g) ?? [];
  const encodedA = encode(linesA);
  const encodedB = encodedA === null ? null : encode(linesB);
  if (encodedA === null || encodedB === null) return null;
  const startsA = lineStarts(linesA);
  const startsB = lineStarts(linesB);
  return diff(encodedA, encodedB, bounds).map((change) => ({
    fromA: startsA[change.fromA],
    toA: startsA[change.toA],
    fromB: startsB[change.fromB],
    toB: startsB[change.toB]
  }));
}

// The offset of each line and, last, of the end.
function lineStarts(lines: string[]): number[] {
  const starts = [0];
  for (const line of lines) starts.push(starts[starts.length - 1] + line.length);
  return starts;
}
