/// The iOS host path: the window functions the host calls and the
/// glass-back calls the page makes. Installed at mount only when `isIOS`;
/// answers the function that removes everything again.

import type { Workspace } from '$model/workspace.svelte';

export interface IosHostPage {
  isPaletteOpen: () => boolean;
  openPalette: () => void;
}

const functionNames = ['__solvaneGlassBack', '__solvaneEdgeBack', '__solvaneMarkdown', '__solvaneNoteSynced', '__solvaneNoteAction'] as const;

const longDate = new Intl.DateTimeFormat(undefined, { month: 'long', day: 'numeric', year: 'numeric' });
const longDateTime = new Intl.DateTimeFormat(undefined, { month: 'long', day: 'numeric', year: 'numeric', hour: 'numeric', minute: '2-digit' });
const count = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

/// The message of the stats alert.
export function statsMessage(words: number, characters: number, createdAt: number, updatedAt: number): string {
  return `${count(words, 'word')} · ${count(characters, 'character')}\n\nCreated ${longDate.format(createdAt)}\nUpdated ${longDateTime.format(updatedAt)}`;
}

async function showStatsAlert(store: Workspace): Promise<void> {
  const note = store.panes.paneNote(store.panes.activeEditorPane);
  if (!note) return;
  const stats = store.editing.stats;
  let createdAt = Date.now();
  let updatedAt = createdAt;
  try {
    ({ createdAt, updatedAt } = await store.native.noteStats(note.id));
  } catch {
    // The current time stands in.
  }
  await store.native.showAlert('Stats', statsMessage(stats.words, stats.characters, createdAt, updatedAt));
}

/// The action of `__solvaneNoteAction`; unknown names do nothing.
export function runNoteAction(store: Workspace, page: IosHostPage, action: string): void {
  const pane = store.panes.activeEditorPane;
  const actions: Record<string, () => unknown> = {
    history: () => store.history.toggleHistory(pane),
    'save-version': () => store.history.saveCurrentVersion(pane),
    stats: () => showStatsAlert(store),
    share: () => store.actions.shareCurrentNote(pane),
    restore: () => store.moves.restoreReadOnlyNoteForPane(store.panes.primary.id),
    export: () => store.actions.exportNoteForPane(pane),
    print: () => store.actions.printNoteForPane(pane),
    pin: () => store.actions.togglePinNoteForPane(pane),
    archive: () => store.moves.archiveNoteForPane(pane),
    delete: () => store.moves.deleteNoteForPane(pane),
    new: () => store.panes.createBlankNote({ pane }),
    search: () => page.openPalette(),
    settings: () => store.chrome.openSettings()
  };
  if (!Object.hasOwn(actions, action)) return;
  Promise.resolve(actions[action]()).catch(() => undefined);
}

/// What `set_chrome` reports.
export function chromeState(store: Workspace, paletteOpen: boolean) {
  if (store.library.notesLoading || paletteOpen || store.chrome.settingsOpen) return { pane: 'none', backLabel: '', restorable: false, pinned: false };
  if (store.chrome.mobilePane === 'editor' && store.history.historyOpen) {
    return { pane: 'editor-history', backLabel: 'Back to note', restorable: false, pinned: false };
  }
  const shows = store.panes.pane(store.panes.activeEditorPane)?.shows;
  const readOnly = shows === 'archived' || shows === 'deleted';
  const shown = store.panes.paneNote(store.panes.activeEditorPane);
  return {
    pane: store.chrome.mobilePane,
    backLabel: store.chrome.mobilePane === 'editor' ? 'Back to notes list' : 'Back to tags',
    restorable: readOnly,
    pinned: store.chrome.mobilePane === 'editor' && !readOnly && (shown?.pinned ?? false)
  };
}

export function installIosHost(store: Workspace, page: IosHostPage, win: Window = window): () => void {
  const target = win as unknown as Record<string, unknown>;
  target.__solvaneGlassBack = () => store.chrome.mobileBack();
  target.__solvaneEdgeBack = () => {
    if (!page.isPaletteOpen()) store.chrome.mobileBack();
  };
  target.__solvaneMarkdown = (action: string) => store.editing.applyMarkdownToEditor(String(action));
  target.__solvaneNoteSynced = (id: string) => void store.library.handleSyncedNote(String(id)).catch(() => undefined);
  target.__solvaneNoteAction = (action: string) => runNoteAction(store, page, String(action));

  let markdownBar: boolean | undefined;
  const reportFocus = () => {
    const visible = win.document.activeElement instanceof Element && win.document.activeElement.closest('.cm-editor') !== null;
    if (visible === markdownBar) return;
    markdownBar = visible;
    void store.native.setMarkdownBar(visible);
  };
  const onFocusIn = () => reportFocus();
  // Evaluated once the current task ends, when focus has settled.
  const onFocusOut = () => setTimeout(reportFocus, 0);
  win.document.addEventListener('focusin', onFocusIn);
  win.document.addEventListener('focusout', onFocusOut);

  const endEffects = $effect.root(() => {
    $effect(() => {
      void store.native.setChrome(chromeState(store, page.isPaletteOpen()));
    });
  });

  return () => {
    for (const name of functionNames) delete target[name];
    win.document.removeEventListener('focusin', onFocusIn);
    win.document.removeEventListener('focusout', onFocusOut);
    endEffects();
  };
}
