/// The line-and-word comparison that the version history draws: two note
/// bodies become a list of lines marked as context, added or removed, and a
/// removed line directly followed by an added one is compared word by word.
/// Plain functions without state.

/// One piece of a changed line; the pieces of a line, joined, give its text.
export interface DiffPart {
  text: string;
  /// True for a changed piece; false or absent for an unchanged one.
  changed?: boolean;
}

export interface DiffLine {
  type: 'context' | 'added' | 'removed';
  /// The line without its line feed (a carriage return stays).
  text: string;
  /// Only on a paired changed line whose word comparison found a change.
  parts?: DiffPart[];
}

/// The word comparison of one line pair.
export interface WordDiff {
  removed: DiffPart[];
  added: DiffPart[];
}

/// Beyond this many token pairs a line pair is shown wholly changed
/// (320 x 320; exactly this many is still compared).
export const maxWordPairs = 102_400;

/// Beyond this many table cells the line comparison trims the common start
/// as well as the common end, and what is still too large is shown as
/// removed, then added, without word parts.
export const maxLineCells = 4_000_000;

// Runs of white space, of letters, decimal digits (any script) and "_", and
// of anything else (combining marks and other numbers included).
const tokenPattern = /\s+|[\p{L}\p{Nd}_]+|[^\s\p{L}\p{Nd}_]+/gu;

/// The tokens of a text; joined they give the text.
export function diffTokens(text: string): string[] {
  return text.match(tokenPattern) ?? [];
}

// Lines of a text split at every line feed; an empty text has none.
function splitLines(text: string): string[] {
  return text === '' ? [] : text.split('\n');
}

// The cells of the last table, kept for the next: a fresh array of millions
// of cells costs far more to allocate than to fill.
let scratch = new Uint32Array(0);

// The longest-common-subsequence table over a[0..n) and b[0..m), row-major
// with (m + 1) columns. Items are compared as numbers. The table is valid
// until the next call.
function lcsTable(a: ArrayLike<number>, b: ArrayLike<number>): Uint32Array {
  const n = a.length;
  const m = b.length;
  const width = m + 1;
  if (scratch.length < (n + 1) * width) scratch = new Uint32Array((n + 1) * width);
  const table = scratch;
  // Every other cell is written before it is read.
  table.fill(0, 0, width);
  for (let i = 1; i <= n; i++) {
    const row = i * width;
    const above = row - width;
    const ai = a[i - 1];
    let left = 0;
    table[row] = 0;
    for (let j = 1; j <= m; j++) {
      const up = table[above + j];
      left = ai === b[j - 1] ? table[above + j - 1] + 1 : up > left ? up : left;
      table[row + j] = left;
    }
  }
  return table;
}

type Step = 'same' | 'added' | 'removed';

// The walk back from (n, m): equal items step both sides; otherwise an added
// item when j > 0 and (i = 0 or cell (i, j-1) >= cell (i-1, j)), else a
// removed one. Answers the steps in reading order.
function walkBack(a: ArrayLike<number>, b: ArrayLike<number>, table: Uint32Array): Step[] {
  const width = b.length + 1;
  const steps: Step[] = [];
  let i = a.length;
  let j = b.length;
  while (i > 0 || j > 0) {
    if (i > 0 && j > 0 && a[i - 1] === b[j - 1]) {
      steps.push('same');
      i--;
      j--;
    } else if (j > 0 && (i === 0 || table[i * width + j - 1] >= table[(i - 1) * width + j])) {
      steps.push('added');
      j--;
    } else {
      steps.push('removed');
      i--;
    }
  }
  return steps.reverse();
}

// Items as small numbers, equal strings equal numbers.
function interned(a: readonly string[], b: readonly string[]): [Uint32Array, Uint32Array] {
  const ids = new Map<string, number>();
  const code = (items: readonly string[]) => {
    const codes = new Uint32Array(items.length);
    for (let k = 0; k < items.length; k++) {
      let id = ids.get(items[k]);
      if (id === undefined) ids.set(items[k], (id = ids.size));
      codes[k] = id;
    }
    return codes;
  };
  return [code(a), code(b)];
}

function commonPrefix<T>(a: ArrayLike<T>, b: ArrayLike<T>, aEnd: number, bEnd: number): number {
  let k = 0;
  while (k < aEnd && k < bEnd && a[k] === b[k]) k++;
  return k;
}

function commonSuffix<T>(a: ArrayLike<T>, b: ArrayLike<T>, aStart: number, bStart: number): number {
  let k = 0;
  while (a.length - k > aStart && b.length - k > bStart && a[a.length - 1 - k] === b[b.length - 1 - k]) k++;
  return k;
}

/// Compares two texts line by line. Within a changed stretch the removed
/// lines come before the added ones; paired changed lines carry word parts.
export function lineDiff(oldText: string, newText: string): DiffLine[] {
  const oldLines = splitLines(oldText);
  const newLines = splitLines(newText);
  // The walk back takes a common end as context before anything else, so
  // leaving it out of the table changes nothing.
  const suffix = commonSuffix(oldLines, newLines, 0, 0);
  let prefix = 0;
  const n = oldLines.length - suffix;
  const m = newLines.length - suffix;
  if ((n + 1) * (m + 1) > maxLineCells) prefix = commonPrefix(oldLines, newLines, n, m);
  const lines: DiffLine[] = [];
  for (let k = 0; k < prefix; k++) lines.push({ type: 'context', text: oldLines[k] });
  const wholeBlock = (n - prefix + 1) * (m - prefix + 1) > maxLineCells;
  if (wholeBlock) {
    for (let k = prefix; k < n; k++) lines.push({ type: 'removed', text: oldLines[k] });
    for (let k = prefix; k < m; k++) lines.push({ type: 'added', text: newLines[k] });
  } else {
    const [midA, midB] = interned(oldLines.slice(prefix, n), newLines.slice(prefix, m));
    let i = prefix;
    let j = prefix;
    for (const step of walkBack(midA, midB, lcsTable(midA, midB))) {
      if (step === 'same') lines.push({ type: 'context', text: oldLines[i++] }), j++;
      else if (step === 'added') lines.push({ type: 'added', text: newLines[j++] });
      else lines.push({ type: 'removed', text: oldLines[i++] });
    }
  }
  for (let k = n; k < oldLines.length; k++) lines.push({ type: 'context', text: oldLines[k] });
  // A block shown wholly removed and added is not compared word by word.
  return wholeBlock ? lines : pairInPlace(lines);
}

/// Pairs every run of removed lines directly followed by a run of added
/// lines, first with first, up to the shorter run, and gives each paired
/// line its word parts when they show a change. Unpaired lines get none.
export function pairChangedLines(lines: readonly DiffLine[]): DiffLine[] {
  return pairInPlace(lines.map((line) => ({ ...line })));
}

function pairInPlace(result: DiffLine[]): DiffLine[] {
  let k = 0;
  while (k < result.length) {
    if (result[k].type !== 'removed') {
      k++;
      continue;
    }
    const removedStart = k;
    while (k < result.length && result[k].type === 'removed') k++;
    const addedStart = k;
    while (k < result.length && result[k].type === 'added') k++;
    const pairs = Math.min(addedStart - removedStart, k - addedStart);
    for (let p = 0; p < pairs; p++) {
      const removed = result[removedStart + p];
      const added = result[addedStart + p];
      const words = wordDiff(removed.text, added.text);
      if (words.removed.some((part) => part.changed)) removed.parts = words.removed;
      if (words.added.some((part) => part.changed)) added.parts = words.added;
    }
  }
  return result;
}

// Neighbouring parts with the same flag become one; empty parts go.
function mergeParts(parts: readonly DiffPart[]): DiffPart[] {
  const merged: DiffPart[] = [];
  for (const part of parts) {
    if (part.text === '') continue;
    const last = merged[merged.length - 1];
    if (last && last.changed === part.changed) last.text += part.text;
    else merged.push({ text: part.text, changed: part.changed });
  }
  return merged;
}

function wholeChange(text: string): DiffPart[] {
  return text === '' ? [] : [{ text, changed: true }];
}

/// Compares two lines token by token (white space, words, other runs).
export function wordDiff(oldText: string, newText: string): WordDiff {
  const oldTokens = diffTokens(oldText);
  const newTokens = diffTokens(newText);
  if (oldTokens.length === 0 || newTokens.length === 0 || oldTokens.length * newTokens.length > maxWordPairs) {
    return { removed: wholeChange(oldText), added: wholeChange(newText) };
  }
  const prefix = commonPrefix(oldTokens, newTokens, oldTokens.length, newTokens.length);
  const suffix = commonSuffix(oldTokens, newTokens, prefix, prefix);
  const join = (tokens: readonly string[], from: number, to: number) => tokens.slice(from, to).join('');
  const side = (tokens: string[], middle: DiffPart[]) =>
    mergeParts([
      { text: join(tokens, 0, prefix), changed: false },
      ...middle,
      { text: join(tokens, tokens.length - suffix, tokens.length), changed: false }
    ]);
  const oldEnd = oldTokens.length - suffix;
  const newEnd = newTokens.length - suffix;
  if (oldEnd === prefix || newEnd === prefix) {
    return {
      removed: side(oldTokens, [{ text: join(oldTokens, prefix, oldEnd), changed: true }]),
      added: side(newTokens, [{ text: join(newTokens, prefix, newEnd), changed: true }])
    };
  }
  const [midA, midB] = interned(oldTokens.slice(prefix, oldEnd), newTokens.slice(prefix, newEnd));
  const removed: DiffPart[] = [];
  const added: DiffPart[] = [];
  let i = prefix;
  let j = prefix;
  for (const step of walkBack(midA, midB, lcsTable(midA, midB))) {
    if (step === 'same') {
      removed.push({ text: oldTokens[i++], changed: false });
      added.push({ text: newTokens[j++], changed: false });
    } else if (step === 'added') added.push({ text: newTokens[j++], changed: true });
    else removed.push({ text: oldTokens[i++], changed: true });
  }
  return { removed: side(oldTokens, removed), added: side(newTokens, added) };
}
