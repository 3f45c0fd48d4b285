import { Compartment, EditorState, Facet } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

/// True in the "Rich Text" editing mode. Commands that act only in rich mode
/// read it when they run.
export const richModeFacet = Facet.define<boolean, boolean>({
  combine: (values) => values.some((value) => value)
});

/// The editing modes of the editor.
export type EditingMode = 'markdown' | 'rich';

/// The read-only state.
export const readOnlySlot = new Compartment();
/// The value of `richModeFacet`.
export const editingModeSlot = new Compartment();
/// The search highlighter of the current query.
export const searchSlot = new Compartment();

/// The distance in pixels kept between the caret and the bottom of the
/// window while writing.
export const writingSpace = 84;

const readOnlyExtensions = [EditorState.readOnly.of(false), EditorState.readOnly.of(true)] as const;

/// A read-only view stays editable in the DOM, so that it takes the focus,
/// its text can be selected and copied, and edit attempts reach the page's
/// read-only guard; the state refuses the changes. One value per flag, so
/// that the slot's content tells the flag.
export function readOnlyExtension(readOnly: boolean) {
  return readOnlyExtensions[readOnly ? 1 : 0];
}

export function editingModeExtension(mode: EditingMode) {
  return richModeFacet.of(mode === 'rich');
}

/// Makes the view read-only (saved versions, archived and deleted notes)
/// or editable again. A view already so is left alone: reconfiguring the
/// state costs as much as making it.
export function setEditorReadOnly(view: EditorView, readOnly: boolean): void {
  if (readOnlySlot.get(view.state) === readOnlyExtension(readOnly)) return;
  view.dispatch({ effects: readOnlySlot.reconfigure(readOnlyExtension(readOnly)) });
}

/// Switches the view to `mode`; any mode other than "rich" is Markdown mode.
/// A missing view is ignored.
export function applyEditingMode(view: EditorView | null | undefined, mode: EditingMode | string): void {
  if (!view) return;
  view.dispatch({ effects: editingModeSlot.reconfigure(editingModeExtension(mode === 'rich' ? 'rich' : 'markdown')) });
}
