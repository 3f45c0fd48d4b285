import { afterEach, describe, expect, it } from 'vitest';
import { FakeBridge } from '$bridge/fake';
import { richModeFacet } from '$editor';
import { settingsKeys } from '$model';
import { NativeApi } from '$model/native-bridge';
import { MemoryStorage } from '$model/testing/workspace-harness';
import { Workspace } from '$model/workspace.svelte';
import { PaneEditors } from './pane-editors';
import { settingOperations } from './setting-operations';

describe('settingOperations', () => {
  const storage = new MemoryStorage();
  const workspace = new Workspace({ native: new NativeApi({ bridge: new FakeBridge() }), storage });
  const editors = new PaneEditors(workspace);
  const settings = settingOperations(workspace.settings, editors);
  afterEach(() => editors.destroyAll());

  it('stores each setting at once in its stored form', () => {
    settings.setAppTheme('dark');
    settings.setEditorFontFamily('mono');
    settings.setShowFormatBar(false);
    settings.setEditorEditingMode('rich');
    expect(Object.fromEntries(storage.items)).toMatchObject({
      [settingsKeys.theme]: 'dark',
      [settingsKeys.editorFontFamily]: 'mono',
      [settingsKeys.showFormatBar]: 'false',
      [settingsKeys.editorEditingMode]: 'rich'
    });
    expect(workspace.settings.showFormatBar.current).toBe(false);
  });

  it('switches every open editor to the new editing mode, and new editors start in it', () => {
    settings.setEditorEditingMode('markdown');
    const primary = editors.create('primary', document.createElement('div'));
    const second = editors.create('secondary', document.createElement('div'));
    settings.setEditorEditingMode('rich');
    expect([primary, second].map((view) => view.state.facet(richModeFacet))).toEqual([true, true]);
    expect(editors.create('split-3', document.createElement('div')).state.facet(richModeFacet)).toBe(true);
  });
});
