import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteText, workspaceHarness } from '$model/testing/workspace-harness';
import { installMatchMedia, type FakeMatchMedia } from '../testing/match-media';
import { EdgeSwipe } from './edge-swipe';
import { coarsePointerQuery, isIOSHost, MobileLayout, narrowQuery } from './mobile-layout';

const idA = '0190a000-0000-7000-8000-00000000000a';
let media: FakeMatchMedia;

beforeEach(() => {
  vi.useFakeTimers();
  media = installMatchMedia({ [coarsePointerQuery]: true, [narrowQuery]: false });
});
afterEach(() => {
  media.restore();
  vi.useRealTimers();
});

const harness = () => workspaceHarness({ seed: (disk) => disk.seed('Alpha', noteText(idA, [], '# Alpha'), { mtime: 1000 }) });

describe('mobile detection', () => {
  it.each<[string, string, boolean]>([
    ['an iPhone', 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', true],
    ['an iPad', 'Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X)', true],
    ['Linux', 'Mozilla/5.0 (X11; Linux x86_64)', false]
  ])('%s', (_name, agent, ios) => {
    expect(isIOSHost(agent, document)).toBe(ios);
  });

  it('a Macintosh counts only with touch events', () => {
    expect(isIOSHost('Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)', {} as Document)).toBe(false);
    expect(isIOSHost('Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)', { ontouchend: null } as unknown as Document)).toBe(true);
  });

  it('a coarse pointer turns mobile when the window narrows to 720 px, without a reload', async () => {
    const { store } = await harness();
    const layout = new MobileLayout(store);
    layout.start();
    expect(store.chrome.isMobile).toBe(false);
    media.set(narrowQuery, true);
    expect(store.chrome.isMobile).toBe(true);
    layout.destroy();
    expect(media.listenerCount(narrowQuery)).toBe(0);
  });
});

describe('edge swipe', () => {
  const press = (x: number, y = 300) => ({ pointerId: 1, pointerType: 'touch', button: 0, clientX: x, clientY: y });
  const move = (x: number, y = 300) => ({ pointerId: 1, clientX: x, clientY: y, preventDefault: () => undefined });

  async function swipeFrom(startX: number, travel: number, pane: 'notes' | 'editor' | 'tags' = 'notes') {
    const { store } = await harness();
    store.chrome.isMobile = true;
    store.chrome.mobilePane = pane;
    const swipe = new EdgeSwipe(store, () => 400);
    swipe.down(press(startX));
    swipe.move(move(startX + travel / 2));
    swipe.move(move(startX + travel));
    return { store, swipe };
  }

  it.each<[string, number, number, string]>([
    ['33 % of the width goes back', 10, 132, 'tags'],
    ['30 % springs back', 10, 120, 'notes'],
    ['from 31 px nothing happens', 31, 200, 'notes']
  ])('%s', async (_name, startX, travel, pane) => {
    const { store, swipe } = await swipeFrom(startX, travel);
    swipe.end({ pointerId: 1, clientX: startX + travel }, true);
    expect([store.chrome.mobilePane, store.chrome.paneDragging]).toEqual([pane, false]);
  });

  it('drags the panes while it moves, and a cancel does not go back', async () => {
    const { store, swipe } = await swipeFrom(0, 200, 'editor');
    expect([store.chrome.paneDragging, store.chrome.mobilePaneValue]).toEqual([true, 1.5]);
    swipe.end({ pointerId: 1, clientX: 200 }, false);
    expect([store.chrome.paneDragging, store.chrome.mobilePane]).toEqual([false, 'editor']);
  });

  it('does nothing in the tags pane, or when the move is vertical', async () => {
    const first = await swipeFrom(0, 300, 'tags');
    first.swipe.end({ pointerId: 1, clientX: 300 }, true);
    expect(first.store.chrome.mobilePane).toBe('tags');
    const { store } = await harness();
    store.chrome.isMobile = true;
    const swipe = new EdgeSwipe(store, () => 400);
    swipe.down(press(5));
    swipe.move(move(8, 340));
    swipe.move(move(200, 340));
    swipe.end({ pointerId: 1, clientX: 200 }, true);
    expect([store.chrome.mobilePane, store.chrome.paneDragging]).toEqual(['editor', false]);
  });
});
