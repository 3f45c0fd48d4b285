import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FullscreenTracker, type TrackedWindow } from './fullscreen-tracker.svelte';

// A 1600 x 1000 screen at ratio 1; the window starts at 1320 x 800.
const win: TrackedWindow = {
  innerWidth: 1320,
  innerHeight: 800,
  devicePixelRatio: 1,
  screen: { width: 1600, height: 1000, availWidth: 1600, availHeight: 960 }
};

let answer: boolean | Error;
const query = { isFullscreen: vi.fn(async () => (answer instanceof Error ? Promise.reject(answer) : answer)) };
let tracker: FullscreenTracker;

beforeEach(() => {
  vi.useFakeTimers();
  answer = false;
  query.isFullscreen.mockClear();
  tracker = new FullscreenTracker(query, win);
  tracker.initializeMeasurement();
});
afterEach(() => {
  tracker.destroy();
  vi.useRealTimers();
});

describe('size inference', () => {
  it.each<[string, { width: number; height: number }, boolean]>([
    ['within 48 px of the screen in both directions', { width: 1560, height: 960 }, true],
    ['grown to 90 % of the screen height', { width: 1400, height: 900 }, true],
    ['grown, but lower', { width: 1400, height: 880 }, false],
    ['wide but not high', { width: 1600, height: 800 }, false]
  ])('%s', (_name, size, fullscreen) => {
    tracker.updateInferred(size);
    expect(tracker.isFullscreen).toBe(fullscreen);
  });

  it('a shrink leaves full screen; without a measurement nothing grows', () => {
    tracker.updateInferred({ width: 1600, height: 1000 });
    tracker.updateInferred({ width: 1320, height: 800 });
    expect(tracker.isFullscreen).toBe(false);
    const fresh = new FullscreenTracker(query, win);
    fresh.updateInferred({ width: 1400, height: 900 });
    expect(fresh.isFullscreen).toBe(false);
  });
});

describe('query answers', () => {
  it('an unforced answer against a recent inference is ignored, a forced one is not', async () => {
    tracker.updateInferred({ width: 1600, height: 1000 });
    await tracker.sync(false);
    expect(tracker.isFullscreen).toBe(true);
    await tracker.sync(true);
    expect(tracker.isFullscreen).toBe(false);
  });

  it('after 900 ms the probe wins; a failed query means not full screen', async () => {
    tracker.updateInferred({ width: 1600, height: 1000 });
    vi.advanceTimersByTime(901);
    tracker.startProbe();
    tracker.startProbe();
    await vi.advanceTimersByTimeAsync(90);
    expect(query.isFullscreen).toHaveBeenCalledTimes(1);
    expect(tracker.isFullscreen).toBe(false);
    answer = true;
    await tracker.sync(false);
    expect(tracker.isFullscreen).toBe(true);
    answer = new Error('no window');
    await tracker.sync(false);
    expect(tracker.isFullscreen).toBe(false);
  });

  it('a resize schedules one forced sync 360 ms after the last call', async () => {
    answer = true;
    tracker.scheduleSync();
    await vi.advanceTimersByTimeAsync(200);
    tracker.scheduleSync();
    await vi.advanceTimersByTimeAsync(359);
    expect(query.isFullscreen).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(query.isFullscreen).toHaveBeenCalledTimes(1);
    expect(tracker.isFullscreen).toBe(true);
  });
});
