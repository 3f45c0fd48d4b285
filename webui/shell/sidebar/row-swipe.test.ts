import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RowSwipe, swipeFullOffset } from './row-swipe.svelte';

let swipe: RowSwipe;

beforeEach(() => {
  vi.useFakeTimers();
  swipe = new RowSwipe();
});
afterEach(() => {
  swipe.destroy();
  vi.useRealTimers();
});

const touch = (x: number, y = 0) => ({ pointerId: 1, pointerType: 'touch', clientX: x, clientY: y });

describe('horizontal wheel', () => {
  it.each<[string, number, number, boolean]>([
    ['a 2 px delta', 2, 0, false],
    ['a delta smaller than the vertical one', 20, 30, false],
    ['a horizontal delta', 20, 5, true]
  ])('%s', (_name, dx, dy, taken) => {
    expect(swipe.wheel('a', dx, dy)).toBe(taken);
    expect(swipe.openId).toBe(taken ? 'a' : null);
  });

  it.each<[number, string | null, number]>([
    [72, 'a', swipeFullOffset],
    [70, null, 0]
  ])('a row dragged to %d px settles 120 ms after the last event', (offset, openId, settled) => {
    swipe.wheel('a', offset - 10, 0);
    swipe.wheel('a', 10, 0);
    expect(swipe.offset).toBe(offset);
    vi.advanceTimersByTime(119);
    expect(swipe.offset).toBe(offset);
    vi.advanceTimersByTime(1);
    expect([swipe.openId, swipe.offset]).toEqual([openId, settled]);
  });

  it('clamps to the full offset, closes at 1 px and moves to another row from 0', () => {
    swipe.wheel('a', 400, 0);
    expect(swipe.offset).toBe(swipeFullOffset);
    swipe.wheel('b', 30, 0);
    expect([swipe.openId, swipe.offset]).toEqual(['b', 30]);
    swipe.wheel('b', -29, 0);
    expect(swipe.openId).toBeNull();
  });
});

describe('touch drag', () => {
  it('waits under 8 px, then drags left and stays open past the threshold', () => {
    swipe.press('a', touch(300));
    expect(swipe.move(touch(295))).toBe(false);
    expect(swipe.move(touch(200))).toBe(true);
    expect([swipe.openId, swipe.offset, swipe.isDragging('a')]).toEqual(['a', 100, true]);
    swipe.release(touch(200));
    expect([swipe.offset, swipe.dragging]).toEqual([swipeFullOffset, false]);
    expect(swipe.click('a')).toBe('swallow');
    expect(swipe.click('a')).toBe('close');
  });

  it('a rightward swipe on a closed row does nothing and swallows the tap that ends it', () => {
    swipe.press('a', touch(100));
    expect(swipe.move(touch(160))).toBe(false);
    swipe.release(touch(160));
    expect(swipe.openId).toBeNull();
    expect(swipe.click('a')).toBe('swallow');
    expect(swipe.click('a')).toBe('open');
  });

  it('a vertical gesture scrolls; a short drag springs back; another row closes the open one', () => {
    swipe.wheel('b', 100, 0);
    vi.advanceTimersByTime(120);
    swipe.press('a', touch(100, 100));
    expect(swipe.move(touch(102, 140))).toBe(false);
    swipe.release(touch(0));
    expect(swipe.openId).toBe('b');
    swipe.press('a', touch(300));
    swipe.move(touch(260));
    expect(swipe.openId).toBe('a');
    swipe.release(touch(260));
    expect(swipe.openId).toBeNull();
  });

  it('ignores mouse presses, and a new press ends the swallowing', () => {
    swipe.press('a', { ...touch(300), pointerType: 'mouse' });
    expect(swipe.move(touch(100))).toBe(false);
    swipe.press('a', touch(100));
    swipe.move(touch(200));
    swipe.release(touch(200));
    swipe.press('a', { ...touch(0), pointerType: 'mouse' });
    expect(swipe.click('a')).toBe('open');
  });
});
