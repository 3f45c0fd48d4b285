/// The Markdown editor: its state factory, key bindings and formatting
/// commands, the search operations and layout aids, and the store's view of
/// an editor.

export {
  keyboardShortcuts,
  shortcutSections,
  formatShortcut,
  shortcutSpokenLabel,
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
