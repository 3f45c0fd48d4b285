import { flushSync, mount, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteText, workspaceHarness } from '$model/testing/workspace-harness';
import WindowChrome from './WindowChrome.svelte';

let component: ReturnType<typeof mount> | undefined;

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  if (component) unmount(component);
  component = undefined;
  document.body.innerHTML = '';
  vi.useRealTimers();
});

async function render(isWindowFullscreen = false) {
  const harness = await workspaceHarness({ seed: (disk) => disk.seed('Alpha', noteText('a', [], '# Alpha'), { mtime: 1 }) });
  component = mount(WindowChrome, { target: document.body, props: { chrome: harness.store.chrome, isWindowFullscreen } });
  flushSync();
  const toggle = document.querySelector<HTMLButtonElement>('.sidebar-toggle')!;
  return { ...harness, toggle, region: document.querySelector<HTMLElement>('.window-drag-region')! };
}

describe('window chrome', () => {
  it('toggles the sidebars and labels the toggle by the collapse', async () => {
    const { store, toggle } = await render();
    expect([toggle.getAttribute('aria-label'), toggle.getAttribute('aria-pressed')]).toEqual(['Hide sidebars', 'false']);
    toggle.click();
    flushSync();
    expect(store.chrome.sidebarsCollapsed).toBe(true);
    expect([toggle.getAttribute('aria-label'), toggle.getAttribute('aria-pressed')]).toEqual(['Show sidebars', 'true']);
  });

  it('hides the toggle in focus mode and marks it in full screen', async () => {
    const { store, toggle } = await render(true);
    expect(toggle.classList.contains('fullscreen')).toBe(true);
    store.chrome.toggleFocusMode();
    flushSync();
    expect(toggle.classList.contains('hidden')).toBe(true);
  });

  it.each<[string, number, number]>([
    ['the primary button drags the window', 0, 1],
    ['another button does not', 2, 0]
  ])('%s', async (_name, button, calls) => {
    const { bridge, region } = await render();
    const press = new MouseEvent('pointerdown', { button, bubbles: true, cancelable: true });
    region.dispatchEvent(press);
    expect(bridge.callsOf('plugin:window|start_dragging').length).toBe(calls);
    expect(press.defaultPrevented).toBe(calls === 1);
    expect(region.getAttribute('aria-hidden')).toBe('true');
  });
});
