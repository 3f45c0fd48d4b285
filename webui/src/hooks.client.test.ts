import { afterEach, expect, it } from 'vitest';
import { FakeBridge } from '$bridge/fake';

afterEach(() => {
  delete window.__solvaneNative;
});

it("makes the page's store when the page starts, and the store asks for the notes at once", async () => {
  const bridge = new FakeBridge();
  bridge.install(window);
  const { init } = await import('./hooks.client');
  const { pageWorkspace } = await import('./page-workspace');
  await init();
  expect(bridge.callsOf('initialize_notes_store')).toHaveLength(1);
  expect(pageWorkspace()).toBe(pageWorkspace());
  pageWorkspace().destroy();
});
