/// The Markdown editor: its state factory, key bindings and formatting
/// commands, the search operations and layout aids, and the store's view of
/// an editor.

export {
  keyboardShortcuts,
  shortcutSections,
  formatShortcut,
  shortcutSpokenLabel,
  shortcutLabel,
  shortcutGroups,
  matchesShortcut,
  editorKeyFor,
  type KeyboardShortcut,
  type ShortcutEvent,
  type ShortcutGroup,
  type ShortcutKey,
  type ShortcutSection,
  type ShortcutStyle
} from './shortcuts';
export { platformNames, type PlatformNames } from './key-names';
export { keyOf } from './event-key';
export {
  richModeFacet,
  readOnlySlot,
  editingModeSlot,
  searchSlot,
  writingSpace,
  setEditorReadOnly,
  applyEditingMode,
  type EditingMode
} from './slots';
export { createEditorState, type EditorOptions } from './state';
export type { RecordTypeTemplate } from '../model/records';
export { isValidDelimiter, findEnclosingPair, type EnclosingPair } from './delimiters';
export {
  toggleInlineMarkup,
  toggleLinePrefix,
  toggleHeading,
  insertBlockBelow,
  insertCodeBlock,
  selectLines,
  type CommandTarget
} from './formatting';
export { continueFormatting, stepOverClosingMarker, exitCodeBlock } from './continuation';
export { toggleTask, reorderTodos, todoReorder } from './tasks';
export { runMarkdownAction, type MarkdownAction } from './actions';
export { codeLanguageFor, codeLanguages } from './languages';
export {
  searchHighlight,
  setSearchQuery,
  findInEditor,
  replaceInEditor,
  replaceAllInEditor,
  settleSearchSelection,
  revealRange,
  foldCase,
  searchHitStyles
} from './search';
export { hangingIndentField, hangingIndentPlugin, hangingPrefix } from './hanging-indent';
export { caretMarginPlugin } from './caret-margin';
export { storeEditor, type StoreEditorOptions } from './adapter';
export {
  parseDueToken,
  labelForDue,
  urgencyForDue,
  findDueToken,
  deleteDueToken,
  dueRefreshEffect,
  DueLabelWidget,
  type DueToken,
  type DueUrgency
} from './due-dates';
export { dueRewrites, type DueRewritePlan } from './due-rewrite';
export { TaskCheckboxWidget } from './task-checkbox';
export { reorderTooltipField } from './tasks';
export {
  slashTrigger,
  recordTrigger,
  insideRecordBlock,
  slashCommands,
  applySlashCommand,
  withBuiltInRecordTypes,
  recordIconKind,
  insertRecordTemplate,
  type SlashTrigger,
  type RecordTrigger,
  type SlashCommand,
  type RecordIconKind
} from './completion';
export { livePreview, previewDecorations, DividerWidget, TitlePlaceholderWidget } from './live-preview';
export { editorHighlightStyle } from './highlight-style';
export { editorTheme } from './editor-theme';
