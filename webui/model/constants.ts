/// Fixed values of the page: column widths, storage keys, the body of a new
/// note and the editor font stacks.

/// Default width of the tag column, in CSS pixels.
export const tagColumnWidth = 200;

/// Default width of the notes column, in CSS pixels.
export const notesColumnWidth = 248;

/// Limits of the tag column while it is dragged.
export const tagColumnLimits = { min: 116, max: 240 } as const;

/// Limits of the notes column while it is dragged.
export const notesColumnLimits = { min: 190, max: 440 } as const;

/// Window size (logical pixels) restored by "restore-default-sidebar-widths".
export const defaultWindowSize = { width: 1320, height: 800 } as const;

/// Keys of the settings in the web view's local storage.
export const settingsKeys = {
  editorFontFamily: 'solvane.editorFontFamily',
  editorEditingMode: 'solvane.editorEditingMode',
  showFormatBar: 'solvane.showFormatBar',
  theme: 'solvane.theme'
} as const;

/// Body of a note made with "new note": a heading marker and one space.
export const newNoteBody = '# ';

/// An `editorFontFamily` setting.
export type EditorFontFamily = 'sans' | 'serif' | 'mono';

/// The CSS font-family value of each `editorFontFamily` setting.
/// Each ends in the colour emoji face, after its generic family.
export const editorFontStacks: Readonly<Record<EditorFontFamily, string>> = {
  sans: '"DM Sans", ui-sans-serif, -apple-system, BlinkMacSystemFont, "SF Pro Text", "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif, "Noto Color Emoji"',
  serif: 'Literata, ui-serif, Georgia, Cambria, "Times New Roman", Times, serif, "Noto Color Emoji"',
  mono: '"Commit Mono", ui-monospace, "SF Mono", SFMono-Regular, Menlo, Monaco, Consolas, "Liberation Mono", monospace, "Noto Color Emoji"'
};
