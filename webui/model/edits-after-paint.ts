/// Notes edited in an editor that wait to take their place in the live
/// list until the frame after the one that paints the edit, so that the
/// frame of a key press holds the editor's work alone. The next key press
/// or click puts them in place at once: what it does sees the lists with
/// every edit in place. Owned by the note library, which puts them in place
/// through `publish`.

import type { PageNote } from './note';

/// Calls back at the start of every key press and click, before the page
/// handles it; answers the function that stops it.
export type UserInput = (callback: () => void) => () => void;

/// The window's key presses and clicks, when there is a window.
export function windowInput(callback: () => void): () => void {
  if (typeof window === 'undefined') return () => undefined;
  const types = ['keydown', 'pointerdown'] as const;
  for (const type of types) window.addEventListener(type, callback, { capture: true });
  return () => {
    for (const type of types) window.removeEventListener(type, callback, { capture: true });
  };
}

export class EditsAfterPaint {
  readonly #frame: (callback: () => void) => void;
  readonly #publish: () => void;
  readonly #stopInput: () => void;
  // By note id.
  readonly #waiting = new Map<string, PageNote>();
  #queued = false;
  #ended = false;

  /// `publish` is called when the waiting edits are due; it takes them.
  constructor(frame: (callback: () => void) => void, input: UserInput, publish: () => void) {
    this.#frame = frame;
    this.#publish = publish;
    this.#stopInput = input(() => publish());
  }

  /// The edited note of the id that waits, if any.
  get(id: string): PageNote | undefined {
    return this.#waiting.get(id);
  }

  /// Makes the note wait for the frame after the next paint (a newer edit
  /// of the same note replaces it).
  put(note: PageNote): void {
    this.#waiting.set(note.id, note);
    if (this.#queued) return;
    this.#queued = true;
    this.#frame(() =>
      this.#frame(() => {
        this.#queued = false;
        if (!this.#ended) this.#publish();
      })
    );
  }

  /// The waiting notes, in the order they first waited; none wait after.
  take(): PageNote[] {
    if (this.#waiting.size === 0) return [];
    const notes = [...this.#waiting.values()];
    this.#waiting.clear();
    return notes;
  }

  /// Stops listening to the user's input; a frame already asked for
  /// publishes nothing.
  destroy(): void {
    this.#ended = true;
    this.#stopInput();
  }
}
