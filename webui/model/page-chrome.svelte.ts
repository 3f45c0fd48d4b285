/// The window's chrome around the editor panes: which view the main area
/// shows (notes, collections, todos), the settings dialog, the widths and
/// collapse of the two sidebar columns, focus mode (which hides the panes'
/// title-bar actions), the window drag, and the three panes of the mobile layout
/// with their swipe. It reaches the panes, their editors and the history
/// only through `ChromeParts`.

import { defaultWindowSize, notesColumnLimits, notesColumnWidth, tagColumnLimits, tagColumnWidth } from './constants';
import type { NativeApi } from './native-bridge';
import type { EditorPort } from './editor-port';
import { primaryPaneId, type Pane } from './pane';
import type { PaneId } from './split-layout';
import type { VersionHistory } from './version-history.svelte';

export type WorkspaceMode = 'notes' | 'collections' | 'todos';

/// The three panes of the mobile layout, left to right.
export type MobilePane = 'tags' | 'notes' | 'editor';
const mobilePanes: readonly MobilePane[] = ['tags', 'notes', 'editor'];

// Focus mode ends when the pointer comes this close to the top or bottom.
const focusEdgeTop = 84;
const focusEdgeBottom = 72;

/// What the chrome reads of the other parts.
export interface ChromeParts {
  readonly panes: {
    readonly activeEditorPane: PaneId;
    pane(id: PaneId): Pane | undefined;
    readonly primaryBarsHidden: boolean;
    setBarsHidden(hidden: boolean): void;
  };
  readonly editing: { editor(pane: PaneId): EditorPort | undefined };
  readonly history: Pick<VersionHistory, 'historyOpen' | 'toggleHistory'>;
}

function blurFocusedEditor(): void {
  if (typeof document === 'undefined') return;
  const focused = document.activeElement;
  if (focused instanceof HTMLElement && focused.closest('.cm-editor')) focused.blur();
}

export class PageChrome {
  readonly #parts: ChromeParts;
  readonly #native: Pick<NativeApi, 'setSize' | 'startDragging'>;
  readonly #frame: (callback: () => void) => void;

  workspaceMode = $state<WorkspaceMode>('notes');
  selectedRecordType = $state('all');
  settingsOpen = $state(false);
  tagColumnWidth = $state(tagColumnWidth);
  notesColumnWidth = $state(notesColumnWidth);
  sidebarsCollapsed = $state(false);

  focusMode = $state(false);
  #collapsedBeforeFocus = false;
  #endResize: (() => void) | undefined;

  /// The mobile layout (set by the page's mobile detection).
  isMobile = $state(false);
  isIOS = $state(false);
  mobilePane = $state<MobilePane>('editor');
  paneDragging = $state(false);
  #paneDragValue = $state(2);
  #paneDragStart = 2;

  constructor(parts: ChromeParts, native: Pick<NativeApi, 'setSize' | 'startDragging'>, frame: (callback: () => void) => void) {
    this.#parts = parts;
    this.#native = native;
    this.#frame = frame;
  }

  selectRecordType(type: string): void {
    this.selectedRecordType = type;
    this.workspaceMode = 'collections';
    this.mobilePane = 'notes';
  }

  selectTodos(): void {
    this.workspaceMode = 'todos';
    this.mobilePane = 'notes';
  }

  /// The notes view, with the editor in front on a phone.
  showNoteEditor(): void {
    this.workspaceMode = 'notes';
    this.mobilePane = 'editor';
  }

  openSettings(): void {
    this.settingsOpen = true;
  }

  closeSettings(): void {
    this.settingsOpen = false;
  }

  /// Shows both sidebars at their default widths and the window at its
  /// default size.
  async restoreDefaultSidebarWidths(): Promise<void> {
    this.endSidebarResize();
    this.sidebarsCollapsed = false;
    this.tagColumnWidth = tagColumnWidth;
    this.notesColumnWidth = notesColumnWidth;
    try {
      await this.#native.setSize(defaultWindowSize);
    } catch {
      // Not shown.
    }
  }

  /// Whether the primary pane's title-bar actions are hidden (focus mode).
  get titlebarActionsHidden(): boolean {
    return this.#parts.panes.primaryBarsHidden;
  }

  /// The sidebar toggle is hidden with the sidebars collapsed and the chrome hidden.
  get topControlsHidden(): boolean {
    return this.sidebarsCollapsed && this.titlebarActionsHidden;
  }

  get mobilePaneIndex(): number {
    return mobilePanes.indexOf(this.mobilePane);
  }

  /// The pane position: the drag value while dragging, else the pane's index.
  get mobilePaneValue(): number {
    return this.paneDragging ? this.#paneDragValue : this.mobilePaneIndex;
  }

  /// Asks the window to follow the pointer (primary button only).
  startWindowDrag(event: PointerEvent): void {
    if (event.button !== 0) return;
    event.preventDefault();
    this.#native.startDragging().catch(() => undefined);
  }

  /// Drags a column's right edge until the first pointer release; the width
  /// follows the pointer within the column's limits.
  startSidebarResize(event: PointerEvent, target: 'tags' | 'notes'): void {
    if (event.button !== 0) return;
    event.preventDefault();
    this.endSidebarResize();
    const startX = event.clientX;
    const startWidth = target === 'tags' ? this.tagColumnWidth : this.notesColumnWidth;
    const limits = target === 'tags' ? tagColumnLimits : notesColumnLimits;
    const move = (moved: PointerEvent) => {
      const width = Math.min(limits.max, Math.max(limits.min, startWidth + (moved.clientX - startX)));
      if (target === 'tags') this.tagColumnWidth = width;
      else this.notesColumnWidth = width;
    };
    const up = () => this.endSidebarResize();
    document.body.classList.add('is-resizing-sidebar');
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    this.#endResize = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      document.body.classList.remove('is-resizing-sidebar');
    };
  }

  /// Ends a column resize in progress.
  endSidebarResize(): void {
    const end = this.#endResize;
    this.#endResize = undefined;
    end?.();
  }

  /// Desktop: flips the collapse; mobile: one pane back.
  toggleSidebars(): void {
    if (this.isMobile) {
      this.mobileNavigateBack();
      return;
    }
    this.endSidebarResize();
    this.sidebarsCollapsed = !this.sidebarsCollapsed;
  }

  toggleFocusMode(): void {
    if (this.focusMode) {
      this.focusMode = false;
      this.sidebarsCollapsed = this.#collapsedBeforeFocus;
      this.#parts.panes.setBarsHidden(false);
      return;
    }
    this.#collapsedBeforeFocus = this.sidebarsCollapsed;
    this.focusMode = true;
    this.sidebarsCollapsed = true;
    this.endSidebarResize();
    this.#parts.panes.setBarsHidden(true);
    this.#frame(() => {
      const { panes, editing } = this.#parts;
      // The primary pane takes the focus unless the second pane has it.
      const active = panes.pane(panes.activeEditorPane);
      editing.editor(active?.full ? active.id : primaryPaneId)?.focus?.();
    });
  }

  enterFocusMode(): void {
    if (!this.focusMode) this.toggleFocusMode();
  }

  /// A pointer near the window's top or bottom edge leaves focus mode; the
  /// sidebars stay collapsed.
  focusModePointerMove(clientY: number, windowHeight: number): void {
    if (!this.focusMode) return;
    if (clientY > focusEdgeTop && clientY < windowHeight - focusEdgeBottom) return;
    this.focusMode = false;
    this.#parts.panes.setBarsHidden(false);
  }

  /// One pane to the left; nothing in the tags pane.
  mobileNavigateBack(): void {
    const index = this.mobilePaneIndex;
    if (index <= 0) return;
    blurFocusedEditor();
    this.mobilePane = mobilePanes[index - 1];
  }

  /// Closes the history panel when it is open, else one pane back.
  mobileBack(): void {
    const { history, panes } = this.#parts;
    if (history.historyOpen) {
      history.toggleHistory(panes.activeEditorPane).catch(() => undefined);
      return;
    }
    this.mobileNavigateBack();
  }

  beginPaneDrag(): boolean {
    if (!this.isMobile || this.mobilePaneIndex <= 0) return false;
    this.#paneDragStart = this.mobilePaneIndex;
    this.#paneDragValue = this.#paneDragStart;
    this.paneDragging = true;
    return true;
  }

  /// `fraction`: the dragged part of the window width (clamped to 0-1).
  updatePaneDrag(fraction: number): void {
    this.#paneDragValue = this.#paneDragStart - Math.min(1, Math.max(0, fraction));
  }

  endPaneDrag(complete: boolean): void {
    this.paneDragging = false;
    if (complete && this.#paneDragStart > 0) {
      blurFocusedEditor();
      this.mobilePane = mobilePanes[this.#paneDragStart - 1];
    }
  }
}
