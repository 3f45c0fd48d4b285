/// Hands the page's pending note texts and the primary editor's place to
/// the native side as they change, so that the window can store what was
/// typed when the page no longer can (its process died, or it did not
/// answer when the application had to end). At most one hand-over a frame
/// and one at a time: while one is on its way, what changes meanwhile waits
/// for the next, so typing never queues up copies of a long note. A save
/// hands its own note's text over first, beside one on its way: the bridge
/// delivers both in the order sent, ahead of the save.

import type { EditorSelectionRange } from './editor-port';

/// Where the user is: the primary editor's note and selection.
export interface EditorPlace extends EditorSelectionRange {
  id: string;
}

/// A text to hold, or null when the note has nothing pending any more.
export type HeldTexts = Record<string, string | null>;

export interface HandOverParts {
  /// The pending saves by id.
  readonly pending: ReadonlyMap<string, string>;
  /// The current place, or null when the primary pane shows no live note.
  place(): EditorPlace | null;
  /// Sends one hand-over; a failure is dropped (the page's own saves go on).
  send(texts: HeldTexts, place: EditorPlace | null): Promise<void>;
  /// Runs a callback in the next animation frame.
  frame(callback: () => void): void;
}

const samePlace = (a: EditorPlace | null, b: EditorPlace | null) =>
  a === b || (a !== null && b !== null && a.id === b.id && a.anchor === b.anchor && a.head === b.head);

export class PendingHandOver {
  readonly #parts: HandOverParts;
  readonly #changed = new Set<string>();
  // Ids whose last hand-over failed.
  readonly #retry = new Set<string>();
  #placeChanged = false;
  #sentPlace: EditorPlace | null = null;
  #frameAsked = false;
  #sending: Promise<void> | undefined;
  #ended = false;

  constructor(parts: HandOverParts) {
    this.#parts = parts;
  }

  /// The pending text of `id` changed, was stored or was dropped.
  changed(id: string): void {
    this.#changed.add(id);
    this.#ask();
  }

  /// A save of `id`'s pending text is about to be sent. When that text was
  /// not handed over yet, it goes now, ahead of the save: the window then
  /// holds the text the save stores, and drops it with the save, so that a
  /// page lost before its next hand-over leaves no older text to store over
  /// the saved one.
  beforeSave(id: string): void {
    if (this.#ended || (!this.#changed.has(id) && !this.#retry.has(id))) return;
    void this.#post([id], this.#parts.place());
  }

  /// The primary editor's note or selection may have changed.
  placeChanged(): void {
    this.#placeChanged = true;
    this.#ask();
  }

  /// Hands over what changed now and answers once every hand-over arrived:
  /// before the window closes, so that nothing stored is held any more.
  async settle(): Promise<void> {
    while (this.#sending) await this.#sending;
    if (this.#changed.size > 0 || this.#retry.size > 0 || this.#placeChanged) await this.#send();
  }

  /// Nothing more is handed over.
  destroy(): void {
    this.#ended = true;
  }

  #ask(): void {
    if (this.#frameAsked || this.#sending || this.#ended) return;
    this.#frameAsked = true;
    this.#parts.frame(() => {
      this.#frameAsked = false;
      if (!this.#sending && !this.#ended) void this.#send();
    });
  }

  #send(): Promise<void> {
    const ids = [...new Set([...this.#retry, ...this.#changed])];
    this.#placeChanged = false;
    const place = this.#parts.place();
    if (ids.length === 0 && samePlace(place, this.#sentPlace)) return Promise.resolve();
    const sending = this.#post(ids, place).then(() => {
      this.#sending = undefined;
      if (this.#changed.size > 0 || this.#placeChanged) this.#ask();
    });
    this.#sending = sending;
    return sending;
  }

  // Hands over the pending texts of `ids` (null for those with none) and
  // the place; on a failure they go again with the next change.
  #post(ids: string[], place: EditorPlace | null): Promise<void> {
    const texts: HeldTexts = {};
    for (const id of ids) {
      texts[id] = this.#parts.pending.get(id) ?? null;
      this.#retry.delete(id);
      this.#changed.delete(id);
    }
    this.#sentPlace = place;
    return this.#parts.send(texts, place).then(
      () => undefined,
      () => {
        for (const id of ids) this.#retry.add(id);
        this.#sentPlace = null;
      }
    );
  }
}
