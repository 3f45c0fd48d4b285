/// The user's tag customization (an icon per normalised tag path), mirrored
/// in local storage and stored natively. Every change is written to both at
/// once; at start the native file is adopted unless the user changed
/// something first.

import { readStored, writeStored, type SettingsStorage } from './settings.svelte';

/// Local-storage key of the mirror.
export const tagCustomizationKey = 'solvane:tag-customization:v1';

/// One tag's customization; an entry without keys is removed.
export interface TagEntry {
  icon?: string;
}

/// Entries by path, in insertion order. The objects have no prototype, so a
/// tag named "__proto__" is a tag like any other.
export type TagEntries = Record<string, TagEntry>;

function emptyEntries(): TagEntries {
  return Object.create(null) as TagEntries;
}

/// The native side of the customization.
export interface TagCustomizationNative {
  readTagCustomization(): Promise<string>;
  writeTagCustomization(content: string): Promise<void>;
}

/// The entries of a JSON text; empty for a missing or unreadable text or a
/// value that is not an object.
export function parseTagEntries(text: string | null): TagEntries {
  if (text === null) return emptyEntries();
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return emptyEntries();
  }
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return emptyEntries();
  const entries = emptyEntries();
  for (const [path, entry] of Object.entries(value as Record<string, unknown>)) {
    if (entry === null || typeof entry !== 'object' || Array.isArray(entry)) continue;
    const icon = (entry as Record<string, unknown>).icon;
    entries[path] = typeof icon === 'string' ? { icon } : {};
  }
  return entries;
}

export class TagCustomization {
  #entries: TagEntries = $state.raw(emptyEntries());
  #changedByUser = false;
  readonly #storage: SettingsStorage | null;
  readonly #native: TagCustomizationNative;

  constructor(storage: SettingsStorage | null, native: TagCustomizationNative) {
    this.#storage = storage;
    this.#native = native;
    this.#entries = parseTagEntries(readStored(storage, tagCustomizationKey));
  }

  get entries(): Readonly<TagEntries> {
    return this.#entries;
  }

  /// The icon of a normalised tag path.
  icon(path: string): string | undefined {
    return Object.hasOwn(this.#entries, path) ? this.#entries[path].icon : undefined;
  }

  /// Sets the icon of a normalised path; an empty or blank icon removes it.
  setIcon(path: string, icon: string): void {
    const next = Object.assign(emptyEntries(), this.#entries);
    const entry: TagEntry = { ...(next[path] ?? {}) };
    if (icon.trim() === '') delete entry.icon;
    else entry.icon = icon;
    if (Object.keys(entry).length === 0) delete next[path];
    else next[path] = entry;
    this.#replace(next);
  }

  /// Moves the entry of `from` and of every path below it to `to`.
  renamePrefix(from: string, to: string): void {
    if (from === to) return;
    const next = emptyEntries();
    for (const [path, entry] of Object.entries(this.#entries)) {
      if (path === from) next[to] = entry;
      else if (path.startsWith(`${from}/`)) next[to + path.slice(from.length)] = entry;
      else next[path] = entry;
    }
    this.#replace(next);
  }

  /// Adopts the native file, unless the user changed something before it
  /// answered. A native file without entries does not replace a mirror that
  /// has some; the mirror is written back instead. A failed read keeps the
  /// mirror.
  async start(): Promise<void> {
    let text: string;
    try {
      text = await this.#native.readTagCustomization();
    } catch {
      return;
    }
    if (this.#changedByUser) return;
    const stored = parseTagEntries(text);
    if (Object.keys(stored).length === 0 && Object.keys(this.#entries).length > 0) {
      void this.#native.writeTagCustomization(JSON.stringify(this.#entries));
      return;
    }
    this.#entries = stored;
    writeStored(this.#storage, tagCustomizationKey, JSON.stringify(stored));
  }

  #replace(next: TagEntries): void {
    this.#changedByUser = true;
    this.#entries = next;
    const text = JSON.stringify(next);
    writeStored(this.#storage, tagCustomizationKey, text);
    void this.#native.writeTagCustomization(text);
  }
}
