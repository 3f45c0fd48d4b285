import { describe, expect, it } from 'vitest';
import { editorFontStacks } from '$model';
import { rootClasses, rootStyle, type RootClassState } from './root-classes';

const base: RootClassState = {
  workspaceMode: 'notes',
  sidebarsCollapsed: false,
  resolvedTheme: 'light',
  isMobile: false,
  isIOS: false,
  mobilePane: 'editor',
  paneDragging: false
};

describe('rootClasses', () => {
  it.each<[string, Partial<RootClassState>, string]>([
    ['the desktop default', {}, 'workspace theme-light'],
    ['the dark theme', { resolvedTheme: 'dark' }, 'workspace theme-dark'],
    ['collections mode with collapsed sidebars', { workspaceMode: 'collections', sidebarsCollapsed: true }, 'workspace collections-mode sidebar-collapsed theme-light'],
    ['todos mode', { workspaceMode: 'todos' }, 'workspace todos-mode theme-light'],
    ['the mobile pane only on the mobile path', { mobilePane: 'tags' }, 'workspace theme-light'],
    ['the mobile path', { isMobile: true, mobilePane: 'notes', paneDragging: true }, 'workspace theme-light mobile pane-notes pane-dragging'],
    ['the iOS host', { isMobile: true, isIOS: true, mobilePane: 'editor' }, 'workspace theme-light mobile pane-editor ios']
  ])('%s', (_name, change, expected) => {
    expect(rootClasses({ ...base, ...change })).toBe(expected);
  });
});

describe('rootStyle', () => {
  it('writes the widths in pixels, the font stack and the pane position', () => {
    const style = rootStyle({ tagColumnWidth: 180, notesColumnWidth: 300.5, editorFontFamily: 'mono', mobilePaneValue: 1.25 });
    expect(style).toBe(
      `--tag-column-width: 180px; --notes-column-width: 300.5px; --editor-font-family: ${editorFontStacks.mono}; --mobile-pane: 1.25`
    );
  });

  it('the properties survive the style engine, font stack quotes included', () => {
    const element = document.createElement('main');
    element.setAttribute('style', rootStyle({ tagColumnWidth: 200, notesColumnWidth: 248, editorFontFamily: 'sans', mobilePaneValue: 2 }));
    expect(element.style.getPropertyValue('--tag-column-width').trim()).toBe('200px');
    expect(element.style.getPropertyValue('--editor-font-family').trim()).toBe(editorFontStacks.sans);
    expect(element.style.getPropertyValue('--mobile-pane').trim()).toBe('2');
  });
});
