/// The first load of the notes folder as the page waits for it: the one
/// request for it, the loading veil and its text, the wait for the iCloud
/// downloads the answer counts (ended by the last one to arrive or by a
/// timeout), whether the demonstration notes give way to the first note
/// that arrives, and the views of a large folder prepared after the first
/// paint. The library applies the answer to its lists.

import type { NativeApi, StoreSnapshot } from './native-bridge';
import { runBetweenPaints } from './work-between-paints';

/// How long the first load waits for iCloud downloads, in milliseconds.
export const icloudWaitMs = 6000;

// A first load of more notes than this reads their todos and records after
// the first paint.
const eagerNoteCount = 500;

export class FirstLoad {
  readonly #native: Pick<NativeApi, 'initializeNotesStore'>;
  readonly #frame: (callback: () => void) => void;
  #answer: Promise<StoreSnapshot> | undefined;
  #timer: ReturnType<typeof setTimeout> | undefined;
  #expectedPlaceholders = 0;
  #demoGivesWay = false;
  #ended = false;

  /// False from a first load of many notes until their todos and records
  /// are read, in slices after the first paint; the sidebar shows their
  /// counts from then on.
  laterViewsReady = $state(true);
  notesLoading = $state(true);
  notesLoadingMessage = $state('Loading notes…');

  constructor(native: Pick<NativeApi, 'initializeNotesStore'>, frame: (callback: () => void) => void) {
    this.#native = native;
    this.#frame = frame;
  }

  /// Asks the native side for the first load, once; `run` applies the
  /// answer.
  request(): void {
    if (this.#answer) return;
    this.#answer = this.#native.initializeNotesStore();
    // A failure is taken when the answer is applied.
    this.#answer.catch(() => undefined);
  }

  /// Runs the first load, asking for it unless asked already; `apply` takes
  /// an answer that holds notes. Answers when the answer was applied.
  async run(apply: (snapshot: StoreSnapshot) => void): Promise<void> {
    let placeholders = 0;
    this.request();
    try {
      const snapshot = await this.#answer!;
      placeholders = snapshot.icloudPlaceholders;
      if (snapshot.notes.length + snapshot.archivedNotes.length + snapshot.recentlyDeletedNotes.length === 0) {
        if (placeholders > 0) this.#demoGivesWay = true;
      } else {
        apply(snapshot);
      }
    } catch {
      placeholders = 0;
    }
    if (this.#ended) return;
    if (placeholders > 0) {
      this.#expectedPlaceholders = placeholders;
      this.notesLoadingMessage = 'Downloading notes from iCloud…';
      this.#timer = setTimeout(() => this.#endLoading(), icloudWaitMs);
    } else {
      this.#endLoading();
    }
  }

  /// For a first load of `noteCount` notes past the eager count: counts
  /// their todos, reads their records and works out their palette search
  /// keys (`prepare`) after the next paint, a few milliseconds at a time.
  prepareLaterViews(noteCount: number, prepare: (timeLeft: () => boolean) => boolean): void {
    if (noteCount <= eagerNoteCount) return;
    this.laterViewsReady = false;
    runBetweenPaints(
      this.#frame,
      prepare,
      () => (this.laterViewsReady = true),
      () => this.#ended
    );
  }

  /// Whether the demonstration notes leave now: once, for the first note
  /// that arrives after a first load that found only iCloud placeholders.
  takeDemoGivesWay(): boolean {
    const gives = this.#demoGivesWay;
    this.#demoGivesWay = false;
    return gives;
  }

  /// A note new to the page arrived from outside: the last of the iCloud
  /// downloads waited for ends the loading.
  noteArrived(): void {
    if (!this.notesLoading || this.#expectedPlaceholders === 0) return;
    this.#expectedPlaceholders -= 1;
    if (this.#expectedPlaceholders === 0) this.#endLoading();
  }

  /// Stops the wait and the preparation of the later views.
  destroy(): void {
    this.#ended = true;
    clearTimeout(this.#timer);
  }

  #endLoading(): void {
    clearTimeout(this.#timer);
    this.#timer = undefined;
    this.#expectedPlaceholders = 0;
    this.notesLoading = false;
  }
}
