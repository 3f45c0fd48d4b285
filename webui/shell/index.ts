/// The workspace shell: the page root with its boot screen, theme, root
/// classes and window-wide shortcuts, and the pane editors.

export { default as WorkspacePage } from './WorkspacePage.svelte';
export { default as LoadingVeil } from './LoadingVeil.svelte';
export { default as NoticeStack } from './NoticeStack.svelte';
export { darkSchemeQuery, resolveTheme, SystemColorScheme, type ColorScheme } from './theme.svelte';
export { rootClasses, rootStyle, type MobilePane, type RootClassState, type RootStyleState } from './root-classes';
export {
  listenForPaletteShortcut,
  listenForWorkspaceShortcuts,
  workspaceShortcutFor,
  workspaceShortcutIds,
  type WorkspaceShortcutId
} from './global-shortcuts';
export { workspaceShortcutActions } from './shortcut-actions';
export { PaneEditors } from './pane-editors';
export { settingOperations, type SettingOperations } from './setting-operations';
export { default as HistoryPanel } from './history/HistoryPanel.svelte';
export { default as VersionBars } from './history/VersionBars.svelte';
export { default as VersionComparison } from './history/VersionComparison.svelte';
export { default as VersionToast } from './history/VersionToast.svelte';
export { default as ConfirmDialog } from './history/ConfirmDialog.svelte';
export { default as ReadOnlyEditDialog } from './history/ReadOnlyEditDialog.svelte';
export { default as PermanentDeleteDialog } from './history/PermanentDeleteDialog.svelte';
export { guardReadOnlyEdits, isTypingKey } from './history/read-only-guard';
export { relativeVersionTime, shortDateTime, timelineTime } from './history/history-dates';
