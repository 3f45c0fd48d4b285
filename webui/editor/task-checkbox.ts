import { EditorSelection } from '@codemirror/state';
import { EditorView, WidgetType } from '@codemirror/view';

/// The checkbox that stands in for a task's list marker and box in rich
/// mode.
export class TaskCheckboxWidget extends WidgetType {
  constructor(
    readonly checked: boolean,
    readonly contentFrom: number,
    readonly markerFrom: number,
    readonly markerTo: number
  ) {
    super();
  }

  eq(other: TaskCheckboxWidget): boolean {
    return (
      other.checked === this.checked &&
      other.contentFrom === this.contentFrom &&
      other.markerFrom === this.markerFrom &&
      other.markerTo === this.markerTo
    );
  }

  /// Flips the box and puts the cursor before the task's text; nothing on
  /// a read-only state or when the box has moved.
  toggle(view: EditorView): void {
    const { state } = view;
    if (state.readOnly) return;
    const box = state.sliceDoc(this.markerFrom, this.markerTo);
    if (!/^\[[ xX]\]$/.test(box)) return;
    view.dispatch({
      changes: { from: this.markerFrom + 1, to: this.markerFrom + 2, insert: this.checked ? ' ' : 'X' },
      selection: EditorSelection.cursor(this.contentFrom),
      userEvent: 'input.task'
    });
  }

  toDOM(view: EditorView): HTMLElement {
    const span = document.createElement('span');
    span.className = 'cm-task-checkbox-widget';
    span.contentEditable = 'false';
    const input = document.createElement('input');
    input.type = 'checkbox';
    input.checked = this.checked;
    input.disabled = view.state.readOnly;
    input.setAttribute('aria-label', this.checked ? 'Mark task incomplete' : 'Mark task complete');
    span.append(input);
    input.addEventListener(
      'touchstart',
      (event) => {
        event.preventDefault();
        event.stopPropagation();
        this.toggle(view);
      },
      { passive: false }
    );
    input.addEventListener('mousedown', (event) => {
      event.preventDefault();
      event.stopPropagation();
    });
    input.addEventListener('click', (event) => {
      event.preventDefault();
      event.stopPropagation();
      this.toggle(view);
      view.focus();
    });
    return span;
  }

  ignoreEvent(): boolean {
    return true;
  }
}
