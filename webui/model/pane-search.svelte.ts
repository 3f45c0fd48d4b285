/// The search bar of each pane: whether it is open, its query and the token
/// that gives its input the focus, and finding and replacing matches in the
/// pane's editor. The primary and secondary panes keep their state here, an
/// extra pane in its record. It reaches the panes, their editors and the
/// chrome only through `SearchParts`.

import type { ExtraPane, Panes } from './panes.svelte';
import type { PaneEditing } from './pane-editing.svelte';
import type { PageChrome } from './page-chrome.svelte';
import type { PaneId } from './split-layout';

/// The search state of one pane.
export interface NoteSearchState {
  open: boolean;
  query: string;
  focusToken: number;
}

/// What the pane search needs of the other parts.
export interface SearchParts {
  readonly panes: Pick<Panes, 'activeEditorPane' | 'splitOpen' | 'extraPanes' | 'paneIds' | 'updateExtra' | 'isReadOnlyPane'>;
  readonly editing: Pick<PaneEditing, 'editor'>;
  readonly chrome: Pick<PageChrome, 'bars'>;
}

export class PaneSearch {
  readonly #parts: SearchParts;
  readonly #frame: (callback: () => void) => void;

  searchOpen = $state(false);
  searchQuery = $state('');
  searchFocusToken = $state(0);
  secondarySearchOpen = $state(false);
  secondarySearchQuery = $state('');
  secondarySearchFocusToken = $state(0);

  constructor(parts: SearchParts, frame: (callback: () => void) => void) {
    this.#parts = parts;
    this.#frame = frame;
  }

  // The secondary pane counts as the primary one while the split is closed.
  #searchPane(pane: PaneId): PaneId {
    return pane === 'secondary' && !this.#parts.panes.splitOpen ? 'primary' : pane;
  }

  /// The search state of a pane.
  noteSearch(pane: PaneId): NoteSearchState {
    if (pane === 'primary') return { open: this.searchOpen, query: this.searchQuery, focusToken: this.searchFocusToken };
    if (pane === 'secondary') {
      return { open: this.secondarySearchOpen, query: this.secondarySearchQuery, focusToken: this.secondarySearchFocusToken };
    }
    const extra = this.#parts.panes.extraPanes.find((each) => each.id === pane);
    return { open: extra?.searchOpen ?? false, query: extra?.searchQuery ?? '', focusToken: extra?.searchFocusToken ?? 0 };
  }

  #setNoteSearch(pane: PaneId, change: Partial<NoteSearchState>): void {
    if (pane === 'primary') {
      if (change.open !== undefined) this.searchOpen = change.open;
      if (change.query !== undefined) this.searchQuery = change.query;
      if (change.focusToken !== undefined) this.searchFocusToken = change.focusToken;
    } else if (pane === 'secondary') {
      if (change.open !== undefined) this.secondarySearchOpen = change.open;
      if (change.query !== undefined) this.secondarySearchQuery = change.query;
      if (change.focusToken !== undefined) this.secondarySearchFocusToken = change.focusToken;
    } else {
      const extra: Partial<ExtraPane> = {};
      if (change.open !== undefined) extra.searchOpen = change.open;
      if (change.query !== undefined) extra.searchQuery = change.query;
      if (change.focusToken !== undefined) extra.searchFocusToken = change.focusToken;
      this.#parts.panes.updateExtra(pane, extra);
    }
  }

  /// The secondary pane closed: its search is closed and empty.
  closeSecondary(): void {
    this.secondarySearchOpen = false;
    this.secondarySearchQuery = '';
  }

  /// Opens a pane's search bar and makes the pane active; the bar's input
  /// takes the focus on every call.
  openNoteSearch(pane: PaneId = this.#parts.panes.activeEditorPane): void {
    const { panes, chrome } = this.#parts;
    const target = this.#searchPane(pane);
    if (!panes.paneIds().includes(target)) return;
    panes.activeEditorPane = target;
    this.#setNoteSearch(target, { open: true, focusToken: this.noteSearch(target).focusToken + 1 });
    chrome.bars.setHidden(false);
  }

  /// Closes a pane's search: a selected match collapses to its end, the
  /// query and its highlighting are cleared, and the editor takes the focus
  /// in the next frame.
  closeNoteSearch(pane: PaneId = this.#parts.panes.activeEditorPane): void {
    const { editing } = this.#parts;
    const target = this.#searchPane(pane);
    const editor = editing.editor(target);
    editor?.settleSearchSelection?.(this.noteSearch(target).query);
    this.#setNoteSearch(target, { open: false, query: '' });
    editor?.setSearchQuery?.('');
    this.#frame(() => editing.editor(target)?.focus?.());
  }

  /// Stores a pane's query and highlights its matches.
  setNoteSearchQuery(pane: PaneId, query: string): void {
    const target = this.#searchPane(pane);
    if (!this.#parts.panes.paneIds().includes(target)) return;
    this.#setNoteSearch(target, { query });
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
