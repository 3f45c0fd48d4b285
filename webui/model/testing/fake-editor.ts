/// A plain editor for store tests: a text and a selection. `type` edits it
/// as the user would and reports the change to the store.

import type { EditorPort, EditorSelectionRange } from '../editor-port';

export class FakeEditor implements EditorPort {
  text = '';
  selection: EditorSelectionRange = { anchor: 0, head: 0 };
  readOnly = false;
  /// How many times the page replaced the document.
  replacements = 0;
  /// How many times the page changed the document in place.
  updates = 0;
  #onChange: () => void = () => undefined;

  /// The store's change handler for this editor.
  connect(onChange: () => void): this {
    this.#onChange = onChange;
    return this;
  }

  getText(): string {
    return this.text;
  }

  getSelection(): EditorSelectionRange {
    return { ...this.selection };
  }

  replaceDocument(text: string, selection: EditorSelectionRange = { anchor: 0, head: 0 }): void {
    this.text = text;
    this.selection = { anchor: Math.min(selection.anchor, text.length), head: Math.min(selection.head, text.length) };
    this.replacements++;
  }

  /// Replaces the stretch between the common start and end of the two texts;
  /// the selection moves with the characters around it.
  updateDocument(text: string): void {
    const before = this.text;
    if (before === text) return;
    let start = 0;
    while (start < before.length && start < text.length && before[start] === text[start]) start++;
    let end = 0;
    while (end < before.length - start && end < text.length - start && before[before.length - 1 - end] === text[text.length - 1 - end]) end++;
    const map = (pos: number) => (pos <= start ? pos : pos >= before.length - end ? pos + text.length - before.length : start);
    this.text = text;
    this.selection = { anchor: map(this.selection.anchor), head: map(this.selection.head) };
    this.updates++;
  }

  setReadOnly(readOnly: boolean): void {
    this.readOnly = readOnly;
  }

  /// Inserts `typed` at the cursor (the whole text when `replace` is set),
  /// unless read-only, and reports the change.
  type(typed: string, options: { replace?: boolean } = {}): void {
    if (this.readOnly) return;
    if (options.replace) this.text = typed;
    else this.text = this.text.slice(0, this.selection.head) + typed + this.text.slice(this.selection.head);
    const end = options.replace ? typed.length : this.selection.head + typed.length;
    this.selection = { anchor: end, head: end };
    this.#onChange();
  }
}
