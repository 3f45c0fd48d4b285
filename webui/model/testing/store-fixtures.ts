/// Fixtures for store tests. Two notes: note A tagged "work", with ten body lines so
/// that changes at its top and its bottom merge, and note B tagged
/// "product/editor".

import { afterEach, beforeEach, vi } from 'vitest';
import type { FakeNativeStore } from './fake-native-store';
import { noteText } from './workspace-harness';

export const idA = '0190a000-0000-7000-8000-00000000000a';
export const idB = '0190a000-0000-7000-8000-00000000000b';

export const linesA = ['# Alpha', '', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight'];
export const textA = noteText(idA, ['work'], ...linesA);
export const textB = noteText(idB, ['product/editor'], '# Beta', '', 'b body');

/// Puts A (the newer) and B in the folder.
export function seedTwo(disk: FakeNativeStore): void {
  disk.seed('Alpha', textA, { mtime: 2000 });
  disk.seed('Beta', textB, { mtime: 1000 });
}

/// The text with the line `from` replaced by `to`.
export const withLine = (text: string, from: string, to: string): string => text.replace(`\n${from}`, `\n${to}`);

/// Two of the harness's frames: an edit reaches the live list in the frame
/// after the one that paints it.
export const frameMs = 32;

/// A note record as the native side answers it, for a note's text.
export function noteRecord(id: string, content: string) {
  return { id, title: '', excerpt: '', updatedAt: '9', tags: [], content };
}

/// Runs every test of the calling file on fake timers, the clock at
/// 1 June 2026, 12:00 local time.
export function fakeClockEachTest(): void {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 5, 1, 12, 0));
  });
  afterEach(() => vi.useRealTimers());
}
