/// Finding and replacing in a pane's editor through the pane's search bar,
/// whose state (open, query, focus token) the pane's record holds. It
/// reaches the panes and their editors only through `SearchParts`.

import { primaryPaneId, type NoteSearchState } from './pane';
import type { Panes } from './panes.svelte';
import type { PaneEditing } from './pane-editing.svelte';
import type { PaneId } from './split-layout';

export type { NoteSearchState } from './pane';

/// What the pane search needs of the other parts.
export interface SearchParts {
  readonly panes: Pick<Panes, 'activeEditorPane' | 'setActiveEditorPane' | 'pane' | 'noteSearch' | 'setSearch' | 'setBarsHidden' | 'isReadOnlyPane'>;
  readonly editing: Pick<PaneEditing, 'editor'>;
}

export class PaneSearch {
  readonly #parts: SearchParts;
  readonly #frame: (callback: () => void) => void;

  constructor(parts: SearchParts, frame: (callback: () => void) => void) {
    this.#parts = parts;
    this.#frame = frame;
  }

  // A pane that does not exist (the second pane after its close) counts as
  // the primary one.
  #searchPane(pane: PaneId): PaneId {
    return this.#parts.panes.pane(pane) ? pane : primaryPaneId;
  }

  /// The search state of a pane.
  noteSearch(pane: PaneId): NoteSearchState {
    return this.#parts.panes.noteSearch(pane);
  }

  /// Opens a pane's search bar and makes the pane active; the bar's input
  /// takes the focus on every call.
  openNoteSearch(pane: PaneId = this.#parts.panes.activeEditorPane): void {
    const { panes } = this.#parts;
    const target = this.#searchPane(pane);
    panes.setActiveEditorPane(target);
    panes.setSearch(target, { open: true, focusToken: this.noteSearch(target).focusToken + 1 });
    panes.setBarsHidden(false);
  }

  /// Closes a pane's search: a selected match collapses to its end, the
  /// query and its highlighting are cleared, and the editor takes the focus
  /// in the next frame.
  closeNoteSearch(pane: PaneId = this.#parts.panes.activeEditorPane): void {
    const { editing } = this.#parts;
    const target = this.#searchPane(pane);
    const editor = editing.editor(target);
    editor?.settleSearchSelection?.(this.noteSearch(target).query);
    this.#parts.panes.setSearch(target, { open: false, query: '' });
    editor?.setSearchQuery?.('');
    this.#frame(() => editing.editor(target)?.focus?.());
  }

  /// Stores a pane's query and highlights its matches.
  setNoteSearchQuery(pane: PaneId, query: string): void {
    const target = this.#searchPane(pane);
    this.#parts.panes.setSearch(target, { query });
    this.#parts.editing.editor(target)?.setSearchQuery?.(query);
  }

  moveNoteSearchSelection(pane: PaneId, direction: 'next' | 'previous'): void {
    const target = this.#searchPane(pane);
    this.#parts.editing.editor(target)?.findMatch?.(this.noteSearch(target).query, direction);
  }

  /// Whether a pane's search offers replacing: never over a shown version or
  /// a read-only archived or deleted note.
  canReplaceInPane(pane: PaneId): boolean {
    return !this.#parts.panes.isReadOnlyPane(pane);
  }

  replaceNextNoteSearchMatch(pane: PaneId, replacement: string): void {
    const target = this.#searchPane(pane);
    if (!this.canReplaceInPane(target)) return;
    this.#parts.editing.editor(target)?.replaceMatch?.(this.noteSearch(target).query, replacement);
  }

  replaceAllNoteSearchMatches(pane: PaneId, replacement: string): void {
    const target = this.#searchPane(pane);
    if (!this.canReplaceInPane(target)) return;
    this.#parts.editing.editor(target)?.replaceAllMatches?.(this.noteSearch(target).query, replacement);
  }
}
