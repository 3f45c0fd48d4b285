/// Whether the window is full screen, from two sources: the window's own
/// answer and an inference from the resized event's sizes. An inference
/// holds for 900 ms against contradicting unforced answers.

import type { WindowSize } from '$model/native-bridge';

export interface FullscreenQuery {
  isFullscreen(): Promise<boolean>;
}

/// The parts of the window the tracker reads.
export interface TrackedWindow {
  innerWidth: number;
  innerHeight: number;
  devicePixelRatio?: number;
  screen: { width: number; height: number; availWidth: number; availHeight: number };
}

export const inferenceHoldMs = 900;
export const resizeSyncDelayMs = 360;
export const probeIntervalMs = 90;
const coverSlack = 48;

export class FullscreenTracker {
  isFullscreen = $state(false);
  #lastWidth = 0;
  #lastHeight = 0;
  #holdUntil = 0;
  #timer: ReturnType<typeof setTimeout> | undefined;
  #probe: ReturnType<typeof setInterval> | undefined;
  readonly #query: FullscreenQuery;
  readonly #window: TrackedWindow;

  constructor(query: FullscreenQuery, win: TrackedWindow = window) {
    this.#query = query;
    this.#window = win;
  }

  /// Asks the window; an unforced answer that contradicts a recent inference
  /// is ignored. A failed query means not full screen.
  async sync(force: boolean): Promise<void> {
    let answer: boolean;
    try {
      answer = await this.#query.isFullscreen();
    } catch {
      this.isFullscreen = false;
      return;
    }
    if (!force && Date.now() < this.#holdUntil && answer !== this.isFullscreen) return;
    this.isFullscreen = answer;
  }

  /// A new window size in device pixels (the page's inner size where absent).
  updateInferred(size: Partial<WindowSize>): void {
    const win = this.#window;
    const width = size.width ?? win.innerWidth;
    const height = size.height ?? win.innerHeight;
    const measured = this.#lastWidth > 0 && this.#lastHeight > 0;
    const shrank = measured && (width < this.#lastWidth || height < this.#lastHeight);
    const grew = measured && (width > this.#lastWidth || height > this.#lastHeight);
    const ratio = win.devicePixelRatio || 1;
    const screenWidth = Math.max(win.screen.width, win.screen.availWidth) * ratio;
    const screenHeight = Math.max(win.screen.height, win.screen.availHeight) * ratio;
    const covers = width >= screenWidth - coverSlack && height >= screenHeight - coverSlack;
    if (this.isFullscreen && shrank) {
      this.isFullscreen = false;
      this.#holdUntil = Date.now() + inferenceHoldMs;
    } else if (!this.isFullscreen && (covers || (grew && height >= 0.9 * screenHeight))) {
      this.isFullscreen = true;
      this.#holdUntil = Date.now() + inferenceHoldMs;
    }
    this.#lastWidth = width;
    this.#lastHeight = height;
  }

  /// A forced sync 360 ms after the last call.
  scheduleSync(): void {
    clearTimeout(this.#timer);
    this.#timer = setTimeout(() => void this.sync(true), resizeSyncDelayMs);
  }

  /// Unforced syncs every 90 ms; started once.
  startProbe(): void {
    if (this.#probe !== undefined) return;
    this.#probe = setInterval(() => void this.sync(false), probeIntervalMs);
  }

  initializeMeasurement(): void {
    this.#lastWidth = this.#window.innerWidth;
    this.#lastHeight = this.#window.innerHeight;
  }

  destroy(): void {
    clearTimeout(this.#timer);
    clearInterval(this.#probe);
    this.#timer = undefined;
    this.#probe = undefined;
  }
}
