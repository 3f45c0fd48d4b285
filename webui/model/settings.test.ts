import { describe, expect, it } from 'vitest';
import { settingsKeys } from './constants';
import { Settings } from './settings.svelte';
import { TagCustomization, tagCustomizationKey } from './tag-customization.svelte';
import { MemoryStorage } from './testing/workspace-harness';

function storageWith(items: Record<string, string>): MemoryStorage {
  const storage = new MemoryStorage();
  for (const [key, value] of Object.entries(items)) storage.setItem(key, value);
  return storage;
}

describe('Settings', () => {
  it.each([
    [{}, { font: 'sans', mode: 'markdown', theme: 'auto', bar: true }],
    [
      { [settingsKeys.editorFontFamily]: 'mono', [settingsKeys.editorEditingMode]: 'rich', [settingsKeys.theme]: 'dark', [settingsKeys.showFormatBar]: 'false' },
      { font: 'mono', mode: 'rich', theme: 'dark', bar: false }
    ],
    [
      { [settingsKeys.editorFontFamily]: 'Mono', [settingsKeys.theme]: 'system', [settingsKeys.showFormatBar]: '0' },
      { font: 'sans', mode: 'markdown', theme: 'auto', bar: true }
    ]
  ])('reads %j as %j', (items, expected) => {
    const settings = new Settings(storageWith(items));
    expect({
      font: settings.editorFontFamily.current,
      mode: settings.editorEditingMode.current,
      theme: settings.theme.current,
      bar: settings.showFormatBar.current
    }).toEqual(expected);
  });

  it('writes every change and survives a storage that throws', () => {
    const storage = new MemoryStorage();
    const settings = new Settings(storage);
    settings.showFormatBar.current = false;
    settings.theme.current = 'light';
    expect(storage.getItem(settingsKeys.showFormatBar)).toBe('false');
    expect(storage.getItem(settingsKeys.theme)).toBe('light');
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('denied');
      }
    };
    const fallback = new Settings(broken);
    fallback.theme.current = 'dark';
    expect(fallback.theme.current).toBe('dark');
  });
});

function nativeFile(text: string | Error) {
  const writes: string[] = [];
  return {
    writes,
    readTagCustomization: () => (text instanceof Error ? Promise.reject(text.message) : Promise.resolve(text)),
    writeTagCustomization: async (content: string) => void writes.push(content)
  };
}

describe('TagCustomization', () => {
  it('starts from the mirror; a missing native file is rewritten from it, a stored one replaces it', async () => {
    const mirror = '{"work":{"icon":"briefcase"}}';
    const missing = nativeFile('{}');
    const kept = new TagCustomization(storageWith({ [tagCustomizationKey]: mirror }), missing);
    await kept.start();
    expect(kept.icon('work')).toBe('briefcase');
    expect(missing.writes).toEqual([mirror]);

    const storage = storageWith({ [tagCustomizationKey]: mirror });
    const adopted = new TagCustomization(storage, nativeFile('{"home":{"icon":"house"}}'));
    await adopted.start();
    expect(adopted.icon('work')).toBeUndefined();
    expect(storage.getItem(tagCustomizationKey)).toBe('{"home":{"icon":"house"}}');
  });

  it.each(['not json', '[1]', 'null'])('reads an unusable mirror %j as empty', (text) => {
    expect(Object.keys(new TagCustomization(storageWith({ [tagCustomizationKey]: text }), nativeFile('{}')).entries)).toEqual([]);
  });

  it('ignores the native answer after a change by the user, and a failed read', async () => {
    const native = nativeFile('{"home":{"icon":"house"}}');
    const tags = new TagCustomization(new MemoryStorage(), native);
    tags.setIcon('work', 'star');
    await tags.start();
    expect(tags.icon('home')).toBeUndefined();
    const failing = new TagCustomization(storageWith({ [tagCustomizationKey]: '{"a":{"icon":"x"}}' }), nativeFile(new Error('gone')));
    await failing.start();
    expect(failing.icon('a')).toBe('x');
  });

  it('sets, removes and renames icons, writing both copies each time', () => {
    const storage = new MemoryStorage();
    const native = nativeFile('{}');
    const tags = new TagCustomization(storage, native);
    tags.setIcon('product', 'box');
    tags.setIcon('product/editor', 'pen');
    tags.setIcon('products', 'boxes');
    tags.setIcon('__proto__', 'ghost');
    tags.renamePrefix('product', 'work');
    tags.setIcon('products', '  ');
    expect(JSON.parse(storage.getItem(tagCustomizationKey)!)).toEqual({
      work: { icon: 'box' },
      'work/editor': { icon: 'pen' },
      ['__proto__']: { icon: 'ghost' }
    });
    expect(tags.icon('__proto__')).toBe('ghost');
    expect(native.writes).toHaveLength(6);
    expect(native.writes.at(-1)).toBe(storage.getItem(tagCustomizationKey));
  });
});
