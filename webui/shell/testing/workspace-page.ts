/// The workspace page mounted over a fake disk for page-level tests. Each
/// test runs on fake timers with a fake `matchMedia`; afterwards the page is
/// unmounted and the body cleared.
import { flushSync, mount, unmount } from 'svelte';
import { afterEach, beforeEach, vi } from 'vitest';
import { FakeBridge } from '$bridge/fake';
import { NativeApi } from '$model/native-bridge';
import { FakeNativeStore } from '$model/testing/fake-native-store';
import { MemoryStorage } from '$model/testing/workspace-harness';
import { Workspace } from '$model/workspace.svelte';
import WorkspacePage from '../WorkspacePage.svelte';
import { installMatchMedia, type FakeMatchMedia } from './match-media';

/// Runs the timers due within `ms` and flushes the page's updates.
export async function settle(ms = 0) {
  await vi.advanceTimersByTimeAsync(ms);
  flushSync();
}

/// Registers the per-test setup; `media` is what the fake queries match at first.
export function workspacePageHarness(media: Record<string, boolean> = {}) {
  let fakeMedia: FakeMatchMedia;
  let page: ReturnType<typeof mount> | undefined;

  const unmountPage = () => {
    if (page) unmount(page);
    page = undefined;
  };

  beforeEach(() => {
    vi.useFakeTimers();
    fakeMedia = installMatchMedia(media);
  });

  afterEach(() => {
    unmountPage();
    fakeMedia.restore();
    document.body.innerHTML = '';
    vi.useRealTimers();
  });

  return {
    get media() {
      return fakeMedia;
    },
    /// Seeds the disk, fills the page's storage with `stored` and mounts the
    /// page once the store has answered (or, when `seed` holds the answer
    /// on the bridge, once the page asked).
    async mount(seed: (disk: FakeNativeStore, bridge: FakeBridge) => void, stored: Record<string, string> = {}) {
      const bridge = new FakeBridge();
      const disk = new FakeNativeStore().install(bridge);
      seed(disk, bridge);
      const storage = new MemoryStorage();
      for (const [key, value] of Object.entries(stored)) storage.setItem(key, value);
      const workspace = new Workspace({ native: new NativeApi({ bridge }), storage });
      page = mount(WorkspacePage, { target: document.body, props: { workspace } });
      await settle();
      return { bridge, disk, storage, workspace };
    },
    unmount: unmountPage
  };
}
