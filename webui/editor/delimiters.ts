/// Delimiter rules of inline Markdown formatting, shared by the formatting
/// commands and the live preview.

/// Start and end of the opener and of the closer of a formatting pair.
export interface EnclosingPair {
  openFrom: number;
  openTo: number;
  closeFrom: number;
  closeTo: number;
}

function isEscaped(text: string, pos: number): boolean {
  let slashes = 0;
  for (let i = pos - 1; i >= 0 && text[i] === '\\'; i--) slashes++;
  return slashes % 2 === 1;
}

function onlyWhitespaceBefore(text: string, pos: number): boolean {
  for (let i = pos - 1; i >= 0 && text[i] !== '\n'; i--) {
    if (!/\s/.test(text[i])) return false;
  }
  return true;
}

/// Whether `marker` at `pos` of `text` is a delimiter: present and not
/// escaped; a one-character marker must further not be a "*" list bullet
/// nor stand next to the same character.
export function isValidDelimiter(text: string, pos: number, marker: string): boolean {
  if (pos < 0 || !text.startsWith(marker, pos) || isEscaped(text, pos)) return false;
  if (marker.length !== 1) return true;
  const after = text[pos + 1];
  if (marker === '*' && after !== undefined && /\s/.test(after) && onlyWhitespaceBefore(text, pos)) return false;
  return text[pos - 1] !== marker && after !== marker;
}

/// The innermost pair of `marker` on one line whose content holds the range
/// `from`..`to`. `line` is the line's text and `lineFrom` its document
/// position; the range is in document positions. Null when the range leaves
/// the line or no pair holds it.
export function findEnclosingPair(
  line: string,
  lineFrom: number,
  from: number,
  to: number,
  marker: string
): EnclosingPair | null {
  const start = from - lineFrom;
  const end = to - lineFrom;
  if (start < 0 || end > line.length) return null;
  const m = marker.length;
  let best: EnclosingPair | null = null;
  let p = 0;
  while (p <= line.length - 2 * m) {
    if (!isValidDelimiter(line, p, marker)) {
      p++;
      continue;
    }
    let q = p + m;
    while (q + m <= line.length && !isValidDelimiter(line, q, marker)) q++;
    if (q + m > line.length || q === p + m) {
      p += m;
      continue;
    }
    if (p + m <= start && q >= end) {
      const pair = { openFrom: lineFrom + p, openTo: lineFrom + p + m, closeFrom: lineFrom + q, closeTo: lineFrom + q + m };
      if (!best || pair.closeTo - pair.openFrom < best.closeTo - best.openFrom) best = pair;
    }
    p = q + m;
  }
  return best;
}
