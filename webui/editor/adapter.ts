import { EditorSelection, Transaction } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import type { EditorPort } from '../model/editor-port';
import { runMarkdownAction } from './actions';
import { findInEditor, replaceAllInEditor, replaceInEditor, revealRange, setSearchQuery, settleSearchSelection } from './search';
import { richModeFacet, setEditorReadOnly } from './slots';
import { createEditorState, type EditorOptions } from './state';
import { changeBetween } from './text-change';

/// Options of the states that `replaceDocument` creates (all but the text,
/// the selection and the editing mode).
export type StoreEditorOptions = Omit<EditorOptions, 'doc' | 'selection' | 'editingMode'>;

/// The workspace store's view of an editor view. `replaceDocument` puts a
/// new state from `createEditorState` into the view, in the view's current
/// editing mode, so the undo history starts afresh and no change is
/// reported. `updateDocument` changes only what differs, outside the undo
/// history, so the selection and the user's own undo steps follow their
/// characters.
export function storeEditor(view: EditorView, options: StoreEditorOptions = {}): EditorPort {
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
    updateDocument(text) {
      const current = view.state.doc.toString();
      if (current === text) return;
      view.dispatch({ changes: changeBetween(current, text), annotations: Transaction.addToHistory.of(false) });
    },
    setReadOnly: (readOnly) => setEditorReadOnly(view, readOnly),
    revealRange: (from, to) => revealRange(view, from, to),
    focus: () => view.focus(),
    runMarkdownAction: (action) => void runMarkdownAction(view, action),
    setSearchQuery: (query) => setSearchQuery(view, query),
    findMatch: (query, direction) => void findInEditor(view, query, direction),
    replaceMatch: (query, replacement) => void replaceInEditor(view, query, replacement),
    replaceAllMatches: (query, replacement) => void replaceAllInEditor(view, query, replacement),
    settleSearchSelection: (query) => settleSearchSelection(view, query)
  };
}
