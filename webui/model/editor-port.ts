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
  setReadOnly(readOnly: boolean): void;
  /// Scrolls a range into view, when the editor can.
  revealRange?(from: number, to: number): void;
}

/// The old selection limited to a new text's length.
export function clampSelection(selection: EditorSelectionRange, length: number): EditorSelectionRange {
  const clamp = (pos: number) => Math.max(0, Math.min(length, pos));
  return { anchor: clamp(selection.anchor), head: clamp(selection.head) };
}
