import { EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';
import { writingSpace } from './slots';

// Whether the caret already stands the margin away from the top and bottom
// of every box that scrolls it (the window included), so scrolling it into
// view would not move anything.
function caretClear(view: EditorView, margin: number): boolean {
  const caret = view.coordsAtPos(view.state.selection.main.head);
  if (!caret) return false;
  let top = 0;
  let bottom = view.dom.ownerDocument.defaultView?.innerHeight ?? 0;
  const root = view.dom.ownerDocument.documentElement;
  for (let element: HTMLElement | null = view.scrollDOM; element && element !== root; element = element.parentElement) {
    if (element === view.dom.ownerDocument.body || element.scrollHeight <= element.clientHeight) continue;
    const box = element.getBoundingClientRect();
    top = Math.max(top, box.top);
    bottom = Math.min(bottom, box.top + element.clientHeight);
  }
  return caret.top >= top + margin && caret.bottom <= bottom - margin;
}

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
        if (!this.view.hasFocus || caretClear(this.view, writingSpace)) return;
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
