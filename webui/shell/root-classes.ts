/// The class list and the inline custom properties of the workspace root
/// element. The style sheet derives `--sidebar-width` from them.

import { editorFontStacks, type EditorFontFamily } from '$model';
import type { WorkspaceMode } from '$model/workspace.svelte';
import type { ColorScheme } from './theme.svelte';

export type MobilePane = 'tags' | 'notes' | 'editor';

/// What the root's classes show.
export interface RootClassState {
  workspaceMode: WorkspaceMode;
  sidebarsCollapsed: boolean;
  resolvedTheme: ColorScheme;
  isMobile: boolean;
  isIOS: boolean;
  /// The pane shown on the mobile path; ignored elsewhere.
  mobilePane: MobilePane;
  paneDragging: boolean;
}

/// The root's classes, "workspace" first.
export function rootClasses(state: RootClassState): string {
  const classes = ['workspace'];
  if (state.workspaceMode === 'collections') classes.push('collections-mode');
  if (state.workspaceMode === 'todos') classes.push('todos-mode');
  if (state.sidebarsCollapsed) classes.push('sidebar-collapsed');
  classes.push(state.resolvedTheme === 'dark' ? 'theme-dark' : 'theme-light');
  if (state.isMobile) classes.push('mobile', `pane-${state.mobilePane}`);
  if (state.isIOS) classes.push('ios');
  if (state.paneDragging) classes.push('pane-dragging');
  return classes.join(' ');
}

/// What the root's inline style carries.
export interface RootStyleState {
  /// Column widths in CSS pixels.
  tagColumnWidth: number;
  notesColumnWidth: number;
  editorFontFamily: EditorFontFamily;
  /// The mobile pane position (0 to 2, fractional while dragging).
  mobilePaneValue: number;
}

/// The root's inline style: the column widths, the editor font stack and the
/// mobile pane position as custom properties.
export function rootStyle(state: RootStyleState): string {
  return [
    `--tag-column-width: ${state.tagColumnWidth}px`,
    `--notes-column-width: ${state.notesColumnWidth}px`,
    `--editor-font-family: ${editorFontStacks[state.editorFontFamily] ?? editorFontStacks.sans}`,
    `--mobile-pane: ${state.mobilePaneValue}`
  ].join('; ');
}
