/// The one task-line pattern of the page, shared by the editor's task toggle
/// and the todo collection, so that every listed todo can be toggled in the
/// editor: optional leading white space, a bullet ("-", "*", "+") or one to
/// nine digits and "." or ")", spaces or tabs, "[ ]", "[x]" or "[X]", then a
/// space, a tab or the line end.

const taskLine = /^(\s*)([-*+]|\d{1,9}[.)])[ \t]+\[([ xX])\](?:[ \t]+|$)/;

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
  if (!match) return null;
  const contentFrom = match[0].length;
  const markerTo = line.lastIndexOf(']', contentFrom - 1) + 1;
  return {
    checked: match[3] !== ' ',
    from: match[1].length,
    markerFrom: markerTo - 3,
    markerTo,
    contentFrom
  };
}
