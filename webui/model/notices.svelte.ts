/// The page's notices: what the user has to learn of and no view shows (a
/// save that keeps failing, a window that stays open, a failed export or
/// print, news of the native side). Every notice has a key; showing a key
/// that is shown already replaces its text in place. A lasting notice stands
/// for a state that still holds and stays until its owner clears it; a short
/// one goes after `shortNoticeMs`, or when the user closes it.

export type NoticeTone = 'error' | 'info';

export interface Notice {
  readonly key: string;
  readonly text: string;
  readonly tone: NoticeTone;
  readonly lasting: boolean;
}

export interface NoticeOptions {
  /// Default: a key of its own, so that the notice replaces no other.
  key?: string;
  /// Default: "error".
  tone?: NoticeTone;
  /// Default: false (a short notice).
  lasting?: boolean;
}

/// How long a short notice stays, in milliseconds.
export const shortNoticeMs = 8000;

export class Notices {
  /// The notices in the order they first appeared.
  shown: readonly Notice[] = $state.raw([]);
  readonly #timers = new Map<string, ReturnType<typeof setTimeout>>();
  #made = 0;

  /// Shows `text`; answers the notice's key.
  show(text: string, options: NoticeOptions = {}): string {
    const key = options.key ?? `notice-${++this.#made}`;
    const notice: Notice = { key, text, tone: options.tone ?? 'error', lasting: options.lasting ?? false };
    const at = this.shown.findIndex((each) => each.key === key);
    const same = at >= 0 && sameNotice(this.shown[at], notice);
    if (!same) this.shown = at < 0 ? [...this.shown, notice] : this.shown.map((each, i) => (i === at ? notice : each));
    this.#stopTimer(key);
    if (!notice.lasting) this.#timers.set(key, setTimeout(() => this.clear(key), shortNoticeMs));
    return key;
  }

  has(key: string): boolean {
    return this.shown.some((notice) => notice.key === key);
  }

  /// Removes the notice of `key`, when there is one.
  clear(key: string): void {
    this.#stopTimer(key);
    if (this.has(key)) this.shown = this.shown.filter((notice) => notice.key !== key);
  }

  /// The user closes a notice; a lasting one stays, as its cause does.
  dismiss(key: string): void {
    if (this.shown.some((notice) => notice.key === key && !notice.lasting)) this.clear(key);
  }

  /// Stops the timers; the notices stay as they are.
  destroy(): void {
    for (const timer of this.#timers.values()) clearTimeout(timer);
    this.#timers.clear();
  }

  #stopTimer(key: string): void {
    clearTimeout(this.#timers.get(key));
    this.#timers.delete(key);
  }
}

function sameNotice(a: Notice, b: Notice): boolean {
  return a.text === b.text && a.tone === b.tone && a.lasting === b.lasting;
}
