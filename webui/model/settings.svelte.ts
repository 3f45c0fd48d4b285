/// The settings the page keeps in the web view's local storage: editor font,
/// editing mode, theme and the format-bar flag. Each is read once at start
/// (a stored text that is not an allowed value leaves the default) and
/// written at every change. Storage failures are ignored.

import { settingsKeys, type EditorFontFamily } from './constants';

/// The part of the Web Storage interface the page uses.
export type SettingsStorage = Pick<Storage, 'getItem' | 'setItem'>;

export type EditingMode = 'markdown' | 'rich';
export type AppTheme = 'auto' | 'light' | 'dark';

/// The web view's local storage; null when it cannot be reached.
export function localStorageOrNull(): SettingsStorage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function readStored(storage: SettingsStorage | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(storage: SettingsStorage | null, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // The setting still holds for this run.
  }
}

/// One stored value: `decode` turns the stored text (null when missing) into
/// the value, `encode` the value into its text.
export class Persisted<T> {
  #value: T = $state() as T;
  readonly #storage: SettingsStorage | null;
  readonly #key: string;
  readonly #encode: (value: T) => string;

  constructor(storage: SettingsStorage | null, key: string, decode: (text: string | null) => T, encode: (value: T) => string) {
    this.#storage = storage;
    this.#key = key;
    this.#encode = encode;
    this.#value = decode(readStored(storage, key));
  }

  get current(): T {
    return this.#value;
  }

  set current(value: T) {
    this.#value = value;
    writeStored(this.#storage, this.#key, this.#encode(value));
  }
}

function oneOf<T extends string>(allowed: readonly T[], fallback: T): (text: string | null) => T {
  return (text) => (allowed as readonly (string | null)[]).includes(text) ? (text as T) : fallback;
}

/// The four settings, read from `storage` when made.
export class Settings {
  readonly editorFontFamily: Persisted<EditorFontFamily>;
  readonly editorEditingMode: Persisted<EditingMode>;
  readonly theme: Persisted<AppTheme>;
  /// Shown unless the stored text is "false".
  readonly showFormatBar: Persisted<boolean>;

  constructor(storage: SettingsStorage | null = localStorageOrNull()) {
    const text = (value: string) => value;
    this.editorFontFamily = new Persisted(storage, settingsKeys.editorFontFamily, oneOf(['sans', 'serif', 'mono'], 'sans'), text);
    this.editorEditingMode = new Persisted(storage, settingsKeys.editorEditingMode, oneOf(['markdown', 'rich'], 'markdown'), text);
    this.theme = new Persisted(storage, settingsKeys.theme, oneOf(['auto', 'light', 'dark'], 'auto'), text);
    this.showFormatBar = new Persisted(storage, settingsKeys.showFormatBar, (stored) => stored !== 'false', String);
  }
}
