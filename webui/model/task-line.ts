/// The one task-line pattern of the page, shared by the editor's task toggle
/// and the todo collection, so that every listed todo can be toggled in the
/// editor: optional leading white space, a bullet ("-", "*", "+") or one to
/// nine digits and "." or ")", spaces or tabs, "[ ]", "[x]" or "[X]", then a
/// space, a tab or the line end.

// After the leading white space: the marker, the box and what follows it.
const markerAndBox = String.raw`([-*+]|\d{1,9}[.)])[ \t]+\[([ xX])\](?:[ \t]+|$)`;
const taskLine = new RegExp(String.raw`^(\s*)${markerAndBox}`);
// The same at a line's start within a text of many lines: white space stays
// within its line, and "$" is any line's end.
const taskLineAt = new RegExp(String.raw`([^\S\n\r\u2028\u2029]*)${markerAndBox}`, 'my');

/// The parts of a task line, as offsets in the line.
export interface TaskLineParts {
  /// The box holds "x" or "X".
  checked: boolean;
  /// Start of the list marker, after the leading white space.
  from: number;
  /// The "[".
  markerFrom: number;
  /// Just after the "]".
  markerTo: number;
  /// After the spaces and tabs that follow the "]": the task's text.
  contentFrom: number;
}

/// The parts of `line` (one line, without its line break) when it is a task
/// line; null otherwise.
export function matchTaskLine(line: string): TaskLineParts | null {
  const match = taskLine.exec(line);
  return match && partsOf(line, match, 0);
}

function partsOf(text: string, match: RegExpExecArray, from: number): TaskLineParts {
  const contentFrom = match[0].length;
  const markerTo = text.lastIndexOf(']', from + contentFrom - 1) + 1 - from;
  return {
    checked: match[3] !== ' ',
    from: match[1].length,
    markerFrom: markerTo - 3,
    markerTo,
    contentFrom
  };
}

/// Calls `visit` for each task line of `text`, in order, with the offsets
/// of the line (lines end at "\n", "\r", "\u2028" and "\u2029") and its
/// parts as `matchTaskLine` reads them from the line alone.
export function forEachTaskLine(text: string, visit: (from: number, to: number, parts: TaskLineParts) => void): void {
  for (let from = 0; from <= text.length; ) {
    let to = from;
    for (; to < text.length; to++) {
      const code = text.charCodeAt(to);
      if (code === 10 || code === 13 || code === 0x2028 || code === 0x2029) break;
    }
    taskLineAt.lastIndex = from;
    const match = taskLineAt.exec(text);
    if (match) visit(from, to, partsOf(text, match, from));
    from = to + 1;
  }
}
