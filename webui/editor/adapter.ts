import { EditorSelection } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { richModeFacet, setEditorReadOnly } from './slots';
import { createEditorState, type EditorOptions } from './state';

/// A selection as the workspace store keeps it.
export interface EditorSelectionRange {
  anchor: number;
  head: number;
}

/// What the workspace store needs of one editor.
export interface StoreEditor {
  /// The document text.
  getText(): string;
  /// The main selection.
  getSelection(): EditorSelectionRange;
  /// Puts a new state holding `text` into the view, in the view's current
  /// editing mode; the undo history starts afresh and no change is reported.
  /// The selection (default: the cursor at 0) is limited to the text.
  replaceDocument(text: string, selection?: EditorSelectionRange): void;
  /// Makes the editor read-only or editable.
  setReadOnly(readOnly: boolean): void;
}

/// Options of the states that `replaceDocument` creates (all but the text,
/// the selection and the editing mode).
export type StoreEditorOptions = Omit<EditorOptions, 'doc' | 'selection' | 'editingMode'>;

/// The store's view of an editor view.
export function storeEditor(view: EditorView, options: StoreEditorOptions = {}): StoreEditor {
  return {
    getText: () => view.state.doc.toString(),
    getSelection: () => {
      const { anchor, head } = view.state.selection.main;
      return { anchor, head };
    },
    replaceDocument(text, selection = { anchor: 0, head: 0 }) {
      view.setState(
        createEditorState({
          ...options,
          doc: text,
          selection: EditorSelection.single(selection.anchor, selection.head),
          editingMode: view.state.facet(richModeFacet) ? 'rich' : 'markdown'
        })
      );
    },
    setReadOnly: (readOnly) => setEditorReadOnly(view, readOnly)
  };
}
