import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { defaultHighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { deleteMarkupBackward, insertNewlineContinueMarkup, markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { EditorSelection, EditorState, Prec, Text, type Extension, type StateCommand } from '@codemirror/state';
import { EditorView, highlightSpecialChars, keymap, placeholder } from '@codemirror/view';
import { clampSelection } from '../model/editor-port';
import type { RecordTypeTemplate } from '../model/records';
import { caretMarginPlugin } from './caret-margin';
import { continueFormatting, exitCodeBlock, stepOverClosingMarker } from './continuation';
import { selectLines, toggleInlineMarkup } from './formatting';
import { hangingIndentField, hangingIndentPlugin } from './hanging-indent';
import { completionAutoOpen, completionHintFooter, editorCompletion } from './completion';
import { indentListItem, outdentListItem } from './list-indent';
import { dueDeletionKeys, midnightRefresh } from './due-dates';
import { dueDateNormalizer } from './due-rewrite';
import { editorTheme } from './editor-theme';
import { editorHighlightStyle } from './highlight-style';
import { codeLanguageFor } from './languages';
import { livePreview } from './live-preview';
import { longLineFolding } from './long-lines';
import { longParagraphSplit } from './long-paragraphs';
import { editorKeyFor, matchesShortcut } from './shortcuts';
import {
  editingModeExtension,
  editingModeSlot,
  readOnlyExtension,
  readOnlySlot,
  searchSlot,
  writingSpace,
  type EditingMode
} from './slots';
import { reorderTodos, reorderTooltipField, toggleTask } from './tasks';

/// The one argument of `createEditorState`.
export interface EditorOptions {
  /// Initial text (a note body, without front matter).
  doc: string;
  /// Initial selection; limited to the text.
  selection?: { anchor: number; head?: number } | EditorSelection;
  /// Initial editing mode; default "markdown".
  editingMode?: EditingMode;
  /// Appended after the editor's own extensions, before the change listener.
  extraExtensions?: readonly Extension[];
  /// Read each time the record completion runs; default returns none.
  getRecordTypeTemplates?: () => readonly RecordTypeTemplate[];
  /// Called once after each update that changed the document.
  onDocChanged?: (doc: Text) => void;
  /// Called by the search shortcut.
  onSearchRequested?: () => void;
}

const editorAttributes = { spellcheck: 'true', autocorrect: 'on', autocapitalize: 'sentences', lang: 'en' };

// The library's Markdown commands do not check for a read-only state.
function writing(command: StateCommand): StateCommand {
  return (target) => !target.state.readOnly && command(target);
}

// A selection past the end of the text would throw.
function selectionWithin(selection: EditorOptions['selection'], length: number): EditorSelection | undefined {
  if (!selection) return undefined;
  const within = (anchor: number, head: number) => {
    const range = clampSelection({ anchor, head }, length);
    return EditorSelection.range(range.anchor, range.head);
  };
  if (selection instanceof EditorSelection) {
    return EditorSelection.create(
      selection.ranges.map((range) => within(range.anchor, range.head)),
      selection.mainIndex
    );
  }
  return EditorSelection.create([within(selection.anchor, selection.head ?? selection.anchor)]);
}

/// A new editor state holding `doc`, the selection and every extension of
/// the editor, in their fixed order.
export function createEditorState(options: EditorOptions): EditorState {
  const { doc, editingMode = 'markdown', extraExtensions = [], onDocChanged, onSearchRequested } = options;
  const extensions: Extension[] = [
    // 1. Library base.
    highlightSpecialChars(),
    history(),
    syntaxHighlighting(defaultHighlightStyle, { fallback: true }),
    keymap.of([...defaultKeymap, ...historyKeymap]),
    // 2, 3. Slots.
    readOnlySlot.of(readOnlyExtension(false)),
    editingModeSlot.of(editingModeExtension(editingMode)),
    // 4. Markdown with its own keys.
    markdown({ base: markdownLanguage, codeLanguages: codeLanguageFor, addKeymap: false, extensions: [longParagraphSplit] }),
    Prec.high(
      keymap.of([
        { key: 'Enter', run: writing(insertNewlineContinueMarkup) },
        { key: 'Backspace', run: writing(deleteMarkupBackward) }
      ])
    ),
    // 5. Editor keys.
    Prec.high(
      keymap.of([
        {
          key: editorKeyFor('reorder-todos'),
          run: (view) => {
            reorderTodos(view);
            return true;
          }
        },
        { key: 'Shift-Enter', run: exitCodeBlock },
        { key: 'Enter', run: continueFormatting },
        { key: 'ArrowRight', run: stepOverClosingMarker },
        { key: editorKeyFor('select-line'), run: selectLines },
        { key: editorKeyFor('bold'), run: (view) => toggleInlineMarkup(view, '**') },
        { key: editorKeyFor('italic'), run: (view) => toggleInlineMarkup(view, '*') },
        { key: editorKeyFor('underline'), run: (view) => toggleInlineMarkup(view, '<u>', '</u>') },
        { key: editorKeyFor('inline-code'), run: (view) => toggleInlineMarkup(view, '`') },
        { key: editorKeyFor('strikethrough'), run: (view) => toggleInlineMarkup(view, '~~') },
        { key: editorKeyFor('highlight'), run: (view) => toggleInlineMarkup(view, '==') }
      ])
    ),
    // 6.
    Prec.high(keymap.of([{ key: 'Tab', run: indentListItem, shift: outdentListItem }, indentWithTab])),
    // 7, 8. The todo reorder tooltip, the due-date deletion keys.
    reorderTooltipField,
    dueDeletionKeys,
    // 9.
    Prec.highest(
      keymap.of([
        {
          key: editorKeyFor('search-note'),
          run: () => {
            onSearchRequested?.();
            return true;
          }
        }
      ])
    ),
    // 10, 11. The task toggle, also by physical key.
    keymap.of([{ key: editorKeyFor('toggle-task'), run: toggleTask }]),
    EditorView.domEventHandlers({
      keydown(event, view) {
        if (!matchesShortcut(event, 'toggle-task') || !toggleTask(view)) return false;
        event.preventDefault();
        return true;
      }
    }),
    // 12, 13, 14.
    hangingIndentField,
    hangingIndentPlugin,
    EditorView.lineWrapping,
    longLineFolding,
    // 15, 16, 17.
    EditorView.editorAttributes.of(editorAttributes),
    EditorView.contentAttributes.of(editorAttributes),
    placeholder('Start writing...'),
    // 18, 19.
    syntaxHighlighting(editorHighlightStyle),
    editorTheme,
    // 20.
    searchSlot.of([]),
    // 21, 22, 23.
    dueDateNormalizer,
    midnightRefresh,
    livePreview,
    // 24, 25, 26. Completion, its auto-open plugin, its hint footer.
    editorCompletion(options.getRecordTypeTemplates),
    completionAutoOpen,
    completionHintFooter,
    // 27, 28.
    EditorView.scrollMargins.of(() => ({ bottom: writingSpace })),
    caretMarginPlugin,
    // 29.
    ...extraExtensions,
    // 30.
    EditorView.updateListener.of((update) => {
      if (update.docChanged) onDocChanged?.(update.state.doc);
    })
  ];
  const text = Text.of(doc.split(/\r\n?|\n/));
  return EditorState.create({ doc: text, selection: selectionWithin(options.selection, text.length), extensions });
}
