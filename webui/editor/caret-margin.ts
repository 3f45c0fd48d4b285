import { EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';
import { writingSpace } from './slots';

/// Keeps the cursor at least the writing space away from the window's edges
/// while typing: after a document change in the focused view, the next
/// animation frame scrolls the main cursor into view with that margin.
export const caretMarginPlugin = ViewPlugin.fromClass(
  class {
    frame = 0;
    constructor(readonly view: EditorView) {}
    update(update: ViewUpdate) {
      if (!update.docChanged || !update.view.hasFocus) return;
      cancelAnimationFrame(this.frame);
      this.frame = requestAnimationFrame(() => {
        this.frame = 0;
        if (!this.view.hasFocus) return;
        this.view.dispatch({
          effects: EditorView.scrollIntoView(this.view.state.selection.main.head, { y: 'nearest', yMargin: writingSpace })
        });
      });
    }
    destroy() {
      cancelAnimationFrame(this.frame);
    }
  }
);
