/// What the workspace store needs of one editor. The editor module's
/// `storeEditor` adapter implements it over a CodeMirror view; tests use a
/// plain stand-in.

/// A selection: anchor and head offsets in the document.
export interface EditorSelectionRange {
  anchor: number;
  head: number;
}

export interface EditorPort {
  /// The document text.
  getText(): string;
  /// The main selection.
  getSelection(): EditorSelectionRange;
  /// A new document (a fresh state: the undo history starts anew and no
  /// change is reported). The selection (default the cursor at 0) is limited
  /// to the text.
  replaceDocument(text: string, selection?: EditorSelectionRange): void;
  /// The document becomes `text` through a change of only what differs (a
  /// text written elsewhere: another program, another pane, a merged save),
  /// so the selection stays next to the same characters. The change is
  /// reported like any other.
  updateDocument(text: string): void;
  setReadOnly(readOnly: boolean): void;
  /// Scrolls a range into view, when the editor can.
  revealRange?(from: number, to: number): void;
  /// Takes the keyboard focus.
  focus?(): void;
  /// Runs a named formatting action and focuses the editor; an unknown name
  /// only focuses it.
  runMarkdownAction?(action: string): void;
  /// Highlights the matches of the query (none for an empty one).
  setSearchQuery?(query: string): void;
  /// Selects the next or previous match of the query.
  findMatch?(query: string, direction: 'next' | 'previous'): void;
  /// Replaces the current (or next) match of the query.
  replaceMatch?(query: string, replacement: string): void;
  /// Replaces every match of the query.
  replaceAllMatches?(query: string, replacement: string): void;
  /// Collapses a selection that is exactly the query to its end.
  settleSearchSelection?(query: string): void;
}

/// The old selection limited to a new text's length.
export function clampSelection(selection: EditorSelectionRange, length: number): EditorSelectionRange {
  const clamp = (pos: number) => Math.max(0, Math.min(length, pos));
  return { anchor: clamp(selection.anchor), head: clamp(selection.head) };
}
