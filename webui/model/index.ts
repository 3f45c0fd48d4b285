/// The page's note model: constants, the demonstration notes, front matter,
/// titles and counts, the conversion of native records, dates, ids, tags and
/// filters, record blocks and todo items. Everything here is plain and
/// without state; only `newNoteId` and `newTabId` read the clock and the
/// random source.

export {
  defaultWindowSize,
  editorFontStacks,
  newNoteBody,
  notesColumnLimits,
  notesColumnWidth,
  settingsKeys,
  tagColumnLimits,
  tagColumnWidth,
  type EditorFontFamily
} from './constants';
export { compareText } from './collate';
export { conflictCopyLabel, conflictCopyMark, type ConflictCopyLabel } from './conflict-copies';
export { formatNoteDate, noteDateGroup, noteDateGroupSpan, sameDay, type DateGroup, type DateGroupSpan } from './dates';
export { demoNotes } from './demo-notes';
export { filterIds, filterLabel, filterTagPath, noteMatchesFilter, tagFilter } from './filters';
export {
  formatTagsLine,
  noteBody,
  readNoteConflictOf,
  readNoteConflictOrigin,
  readNotePinned,
  readNoteTags,
  withNoteBody,
  writeNoteId,
  writeNotePinned,
  writeNoteTags
} from './front-matter';
export { newNoteId, newTabId } from './ids';
export { replacedAt, replacedSince } from './list-changes';
export {
  normalizeNote,
  rebuiltNote,
  normalizeVersionDetail,
  normalizeVersionSummary,
  toMilliseconds,
  type NoteLike,
  type NoteRecord,
  type PageNote,
  type VersionDetail,
  type VersionDetailRecord,
  type VersionSummary,
  type VersionSummaryRecord
} from './note';
export { pluralTypeLabel, pluralizeWord } from './plural';
export { cleanSearchLine, mayHaveLine, normalizeSearchText, noteSearchKey, queryPieces, type NoteSearchKey } from './search-text';
export {
  collectRecords,
  countRecordTypes,
  parseRecordBlocks,
  recordColor,
  recordColors,
  recordOpeningType,
  recordTypeTemplates,
  type RecordBlock,
  type RecordFieldValue,
  type RecordFields,
  type RecordTypeSummary,
  type RecordTypeTemplate
} from './records';
export {
  buildTagSuggestions,
  buildTagTree,
  formatTagInput,
  normalizeTagPath,
  parseTagInput,
  tagColor,
  tagLabelFromId,
  tagPathLabel,
  sharedTagPaths,
  tagPaths,
  type TagFacts,
  type TagFactsByList,
  type TagSuggestion,
  type TagTreeNode
} from './tags';
export { matchTaskLine, type TaskLineParts } from './task-line';
export {
  cleanTitleLine,
  countDocWords,
  countWords,
  deriveNoteExcerpt,
  deriveNoteTitle,
  noExcerpt,
  textStats,
  titleFromId,
  untitled,
  type PiecewiseText,
  type TextStats
} from './text';
export { collectTodos, todoLine, type TodoChange, type TodoItem } from './todos';

// The page's state over the native side: the commands and events, the save
// queue, the settings, the tag customization and the workspace store.
export {
  NativeApi,
  Subscriptions,
  nativeEvents,
  noteCommands,
  type ChromeState,
  type ExportResult,
  type MoveResult,
  type NativeApiOptions,
  type NoteCommand,
  type NoteStats,
  type SaveVersionResult,
  type StoreSnapshot,
  type WindowSize
} from './native-bridge';
export { SaveQueue, saveDelayMs, type SaveNote } from './save-queue';
export {
  Persisted,
  Settings,
  localStorageOrNull,
  type AppTheme,
  type EditingMode,
  type SettingsStorage
} from './settings.svelte';
export {
  TagCustomization,
  parseTagEntries,
  tagCustomizationKey,
  type TagCustomizationNative,
  type TagEntries,
  type TagEntry
} from './tag-customization.svelte';
export { clampSelection, type EditorPort, type EditorSelectionRange } from './editor-port';
export {
  Workspace,
  icloudWaitMs,
  type EditorTab,
  type EditorTabView,
  type Pane,
  type PaneShows,
  type MobilePane,
  type NoteStatsInfo,
  type PaneId,
  type SplitDirection,
  type SplitLayout,
  type WorkspaceMode,
  type WorkspaceOptions
} from './workspace.svelte';
// The parts of the workspace store, each with the interface it reads the
// others through.
export { NoteLibrary, type LibraryOptions, type LibraryReads, type StoredList } from './note-library.svelte';
export type { LibraryChange, LibraryListener, Replacement, ReplacedReason } from './library-changes';
export { Panes, newPaneTab, primaryPaneId, type PaneParts } from './panes.svelte';
export { PaneEditing, type EditingParts } from './pane-editing.svelte';
export { PaneSearch, type NoteSearchState, type SearchParts } from './pane-search.svelte';
export { NoteActions, type ActionParts } from './note-actions.svelte';
export { NoteMoves, type MoveParts } from './note-moves.svelte';
export { PageChrome, type ChromeParts } from './page-chrome.svelte';
export { layoutPanes, removeLayoutPane, replaceLayoutPane, resizeLayoutSplit } from './split-layout';
export {
  diffTokens,
  lineDiff,
  maxLineCells,
  maxWordPairs,
  pairChangedLines,
  wordDiff,
  type DiffLine,
  type DiffPart,
  type WordDiff
} from './text-diff';
export {
  historyTexts,
  VersionHistory,
  versionToastMs,
  type HistoryCurrent,
  type HistoryPane,
  type VersionHistoryHost,
  type VersionHistoryNative
} from './version-history.svelte';
