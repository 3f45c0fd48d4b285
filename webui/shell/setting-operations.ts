/// The operations that change the page's settings. Each stores its value at
/// once; the editing mode also switches every open editor.

import type { EditorFontFamily } from '$model';
import type { AppTheme, EditingMode, Settings } from '$model/settings.svelte';
import type { PaneEditors } from './pane-editors';

export interface SettingOperations {
  setEditorFontFamily(family: EditorFontFamily): void;
  setAppTheme(theme: AppTheme): void;
  setShowFormatBar(show: boolean): void;
  setEditorEditingMode(mode: EditingMode): void;
}

export function settingOperations(settings: Settings, editors: PaneEditors): SettingOperations {
  return {
    setEditorFontFamily: (family) => (settings.editorFontFamily.current = family),
    setAppTheme: (theme) => (settings.theme.current = theme),
    setShowFormatBar: (show) => (settings.showFormatBar.current = show),
    setEditorEditingMode(mode) {
      settings.editorEditingMode.current = mode;
      editors.setEditingMode(mode);
    }
  };
}
