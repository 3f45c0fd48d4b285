/// A workspace store over a fake bridge and a fake notes folder, with fake
/// editors connected to its panes, for store tests.

import { vi } from 'vitest';
import { FakeBridge } from '$bridge/fake';
import { formatTagsLine } from '../front-matter';
import { NativeApi } from '../native-bridge';
import { Workspace, type Pane, type PaneId } from '../workspace.svelte';
import { FakeEditor } from './fake-editor';
import { FakeNativeStore } from './fake-native-store';

/// Storage in memory with the Web Storage calls the page uses.
export class MemoryStorage {
  readonly items = new Map<string, string>();

  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    this.items.set(key, value);
  }
}

/// A note text with an id, tags and a body of the given lines.
export function noteText(id: string, tags: string[], ...lines: string[]): string {
  return `---\nid: ${id}\n${formatTagsLine(tags)}\n---\n${lines.join('\n')}`;
}

export interface Harness {
  bridge: FakeBridge;
  disk: FakeNativeStore;
  store: Workspace;
  storage: MemoryStorage;
  primary: FakeEditor;
  /// Connects a fake editor to a pane.
  connect(pane: PaneId): FakeEditor;
  /// Lets the fake timers run for `ms` and every answer settle.
  wait(ms?: number): Promise<void>;
}

export interface HarnessOptions {
  /// Fills the fake folder before the store starts.
  seed?: (disk: FakeNativeStore) => void;
  /// Changes the bridge before the store starts (failures, held answers).
  before?: (bridge: FakeBridge) => void;
  storage?: MemoryStorage;
  /// Default true: run the first load.
  start?: boolean;
}

/// REQUIRES: fake timers.
export async function workspaceHarness(options: HarnessOptions = {}): Promise<Harness> {
  const bridge = new FakeBridge();
  const disk = new FakeNativeStore().install(bridge);
  options.seed?.(disk);
  options.before?.(bridge);
  const storage = options.storage ?? new MemoryStorage();
  const store = new Workspace({
    native: new NativeApi({ bridge }),
    storage,
    frame: (callback) => setTimeout(callback, 16)
  });
  const connect = (pane: PaneId) => {
    const editor = new FakeEditor().connect(() => store.editing.editorChanged(pane));
    store.editing.attachEditor(pane, editor);
    return editor;
  };
  const primary = connect('primary');
  const wait = (ms = 0) => vi.advanceTimersByTimeAsync(ms).then(() => undefined);
  if (options.start !== false) {
    const started = store.start();
    await wait();
    await started;
  }
  return { bridge, disk, store, storage, primary, connect, wait };
}

/// The records of the split panes beyond the second, in the order they were made.
export function extraPanes(store: Workspace): Pane[] {
  return store.panes
    .paneIds()
    .map((id) => store.panes.pane(id)!)
    .filter((pane) => !pane.full);
}
