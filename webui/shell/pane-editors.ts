/// The CodeMirror editors of the workspace's panes. Each is created inside
/// its pane's host element, connected to the workspace store through the
/// editor module's store adapter, and destroyed with its pane or the page.

import { EditorView } from '@codemirror/view';
import { untrack } from 'svelte';
import {
  applyEditingMode,
  createEditorState,
  storeEditor,
  type EditingMode,
  type StoreEditorOptions
} from '$editor';
import { primaryPaneId } from '$model/pane';
import type { PaneId, Workspace } from '$model/workspace.svelte';
import { guardReadOnlyEdits } from './history/read-only-guard';

interface PaneEditor {
  view: EditorView;
  host: HTMLElement;
  // Rises with every host that takes the editor; a release only ends an
  // editor that no host took since.
  claim: number;
  detach: () => void;
  onFocusIn: () => void;
  unguard: () => void;
}

export class PaneEditors {
  readonly #workspace: Workspace;
  readonly #editors = new Map<PaneId, PaneEditor>();
  #claims = 0;

  constructor(workspace: Workspace) {
    this.#workspace = workspace;
  }

  /// Creates the editor of `pane` inside `host`, in the stored editing mode,
  /// and connects it to the store, which gives it the pane's note. Focus
  /// inside it makes the pane active. An editor the pane already had is
  /// destroyed first.
  create(pane: PaneId, host: HTMLElement): EditorView {
    this.destroy(pane);
    const workspace = this.#workspace;
    const options: StoreEditorOptions = {
      getRecordTypeTemplates: () => workspace.library.recordTypeTemplates,
      onDocChanged: () => workspace.editing.editorChanged(pane),
      onSearchRequested: () => workspace.search.openNoteSearch(pane)
    };
    const view = new EditorView({
      parent: host,
      state: createEditorState({ ...options, doc: '', editingMode: workspace.settings.editorEditingMode.current })
    });
    const onFocusIn = () => workspace.panes.setActiveEditorPane(pane);
    view.dom.addEventListener('focusin', onFocusIn);
    // Only the primary pane shows archived and deleted notes.
    const unguard = pane === primaryPaneId ? guardReadOnlyEdits(view.dom, () => workspace.moves.requestReadOnlyEdit()) : () => undefined;
    const detach = workspace.editing.attachEditor(pane, storeEditor(view, options));
    this.#editors.set(pane, { view, host, claim: ++this.#claims, detach, onFocusIn, unguard });
    return view;
  }

  /// Shows the editor of `pane` in `host`: an editor the pane has moves
  /// there with its state, else one is created. Answers the release of the
  /// host: unless a host (this one again or another) took the editor
  /// meanwhile, the editor is destroyed in a microtask (the primary one
  /// stays until `destroyAll`). Nothing of this is tracked by a surrounding
  /// effect: an editor lives as long as its pane and host, whatever the
  /// notes it shows do.
  attachHost(pane: PaneId, host: HTMLElement): () => void {
    const claim = untrack(() => {
      const editor = this.#editors.get(pane);
      if (!editor) {
        this.create(pane, host);
        return this.#editors.get(pane)!.claim;
      }
      host.appendChild(editor.view.dom);
      editor.host = host;
      return (editor.claim = ++this.#claims);
    });
    return () => {
      queueMicrotask(() => {
        if (pane !== primaryPaneId && this.#editors.get(pane)?.claim === claim) this.destroy(pane);
      });
    };
  }

  /// The editor view of `pane`, if it has one.
  view(pane: PaneId): EditorView | undefined {
    return this.#editors.get(pane)?.view;
  }

  /// Switches every open editor to `mode`.
  setEditingMode(mode: EditingMode): void {
    for (const { view } of this.#editors.values()) applyEditingMode(view, mode);
  }

  /// Disconnects and destroys the editor of `pane`, if it has one.
  destroy(pane: PaneId): void {
    const editor = this.#editors.get(pane);
    if (!editor) return;
    this.#editors.delete(pane);
    editor.view.dom.removeEventListener('focusin', editor.onFocusIn);
    editor.unguard();
    editor.detach();
    editor.view.destroy();
  }

  destroyAll(): void {
    for (const pane of [...this.#editors.keys()]) this.destroy(pane);
  }
}
