/// The page's pending saves: one text per note id, written by one shared
/// timer that every change restarts. An entry leaves the queue only after a
/// save of exactly its text succeeded; a failed save stays and is retried.
///
/// Saves of one note never overlap: a save waits for the one before it (and
/// for any other work run with `exclusive` on that id), so that every save
/// sees the answer of the previous one. Saves of different notes run one
/// after the other within a flush.

/// Writes one note; answers whether the text was stored.
export type SaveNote = (id: string, text: string) => Promise<boolean>;

/// Told of an id whose save failed (with what the save threw, undefined
/// when it answered false), and of a failing id whose save succeeded again
/// or that left the queue.
export interface SaveFailures {
  failed(id: string, error: unknown): void;
  cleared(id: string): void;
}

/// Delay between the last change and the flush, in milliseconds.
export const saveDelayMs = 450;

export class SaveQueue {
  readonly #save: SaveNote;
  readonly #failures: SaveFailures | undefined;
  // The ids whose last save failed.
  readonly #failing = new Set<string>();
  readonly #pending = new Map<string, string>();
  // The tail of each id's chain of saves and exclusive work.
  readonly #locks = new Map<string, Promise<unknown>>();
  #timer: ReturnType<typeof setTimeout> | undefined;
  #destroyed = false;
  #watcher: ((id: string) => void) | undefined;

  constructor(save: SaveNote, failures?: SaveFailures) {
    this.#save = save;
    this.#failures = failures;
  }

  /// The ids whose last save failed, in the order they first failed.
  get failingIds(): ReadonlySet<string> {
    return this.#failing;
  }

  /// Calls `watcher` with the id whenever a pending text is set, replaced,
  /// stored or dropped (one watcher).
  watch(watcher: (id: string) => void): void {
    this.#watcher = watcher;
  }

  /// The pending saves by id, in the order the ids were first scheduled.
  get pendingSaves(): ReadonlyMap<string, string> {
    return this.#pending;
  }

  /// Makes `text` the pending save of `id` (an id keeps its place) and
  /// restarts the timer (after `destroy` the text is only kept).
  schedule(id: string, text: string): void {
    this.#pending.set(id, text);
    this.#watcher?.(id);
    if (!this.#destroyed) this.#restart();
  }

  /// Replaces the pending text of `id`, if there is one, without touching
  /// the timer; answers whether there was one.
  update(id: string, transform: (text: string) => string): boolean {
    const text = this.#pending.get(id);
    if (text === undefined) return false;
    this.#pending.set(id, transform(text));
    this.#watcher?.(id);
    return true;
  }

  /// Drops the pending save of `id`; stops the timer when nothing is left.
  cancel(id: string): void {
    if (this.#pending.delete(id)) this.#watcher?.(id);
    this.#clearFailure(id);
    if (this.#pending.size === 0) this.#stop();
  }

  has(id: string): boolean {
    return this.#pending.has(id);
  }

  /// Writes the pending save of `id`, or of every id. Answers true when every
  /// entry it took is stored (or was stored or cancelled meanwhile), false
  /// when a save failed or a newer text was scheduled during its save. While
  /// entries remain, the timer runs again, unless the queue was destroyed.
  async flush(id?: string): Promise<boolean> {
    this.#stop();
    const ids = id === undefined ? [...this.#pending.keys()] : this.#pending.has(id) ? [id] : [];
    let complete = true;
    for (const each of ids) {
      if (!(await this.#flushOne(each))) complete = false;
    }
    if (this.#pending.size > 0 && this.#timer === undefined && !this.#destroyed) this.#restart();
    return complete;
  }

  /// Runs `work` while no save of `id` runs; saves of `id` that start
  /// meanwhile wait for it. Answers what `work` answers.
  exclusive<T>(id: string, work: () => Promise<T>): Promise<T> {
    const previous = this.#locks.get(id) ?? Promise.resolve();
    const run = previous.then(work, work);
    const tail = run.then(
      () => undefined,
      () => undefined
    );
    this.#locks.set(id, tail);
    tail.then(() => {
      if (this.#locks.get(id) === tail) this.#locks.delete(id);
    });
    return run;
  }

  /// Stops the timer for good; pending saves stay in the map, and only an
  /// explicit `flush` still writes them.
  destroy(): void {
    this.#destroyed = true;
    this.#stop();
  }

  #flushOne(id: string): Promise<boolean> {
    return this.exclusive(id, async () => {
      // Read after the previous save of the id: it may have stored this
      // entry already, or a newer text may wait.
      const text = this.#pending.get(id);
      if (text === undefined) return true;
      let stored = false;
      let error: unknown;
      try {
        stored = await this.#save(id, text);
      } catch (thrown) {
        error = thrown;
      }
      if (!stored) {
        // A save of a text no longer queued is no failure to show.
        if (this.#pending.has(id)) {
          this.#failing.add(id);
          this.#failures?.failed(id, error);
        }
        return false;
      }
      this.#clearFailure(id);
      if (this.#pending.get(id) === text) {
        this.#pending.delete(id);
        this.#watcher?.(id);
        return true;
      }
      return false;
    });
  }

  #clearFailure(id: string): void {
    if (this.#failing.delete(id)) this.#failures?.cleared(id);
  }

  #restart(): void {
    this.#stop();
    this.#timer = setTimeout(() => {
      this.#timer = undefined;
      void this.flush();
    }, saveDelayMs);
  }

  #stop(): void {
    if (this.#timer !== undefined) clearTimeout(this.#timer);
    this.#timer = undefined;
  }
}
