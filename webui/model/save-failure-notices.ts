/// Saves that keep failing, shown: one lasting notice per note that names
/// it and the error, until a save of the note succeeds or the note leaves
/// the queue; and, when a close found a save failing, why the window stays
/// open, until every save succeeded.

import { errorText } from './native-bridge';
import type { Notices } from './notices.svelte';
import type { SaveFailures } from './save-queue';
import { untitled } from './text';

export const closeNoticeKey = 'window-close';

export function saveNoticeKey(id: string): string {
  return `save:${id}`;
}

export class SaveFailureNotices implements SaveFailures {
  readonly #notices: Pick<Notices, 'show' | 'clear' | 'has'>;
  readonly #titleOf: (id: string) => string | undefined;
  readonly #failing: () => ReadonlySet<string>;

  /// `failing` answers the ids whose last save failed.
  constructor(
    notices: Pick<Notices, 'show' | 'clear' | 'has'>,
    titleOf: (id: string) => string | undefined,
    failing: () => ReadonlySet<string>
  ) {
    this.#notices = notices;
    this.#titleOf = titleOf;
    this.#failing = failing;
  }

  failed(id: string, error: unknown): void {
    const cause = error === undefined ? '' : `: ${errorText(error)}`;
    const text = `"${this.#title(id)}" is not saved${cause}. Saving it is tried again until it succeeds.`;
    this.#notices.show(text, { key: saveNoticeKey(id), lasting: true });
    if (this.#notices.has(closeNoticeKey)) this.closeRefused();
  }

  cleared(id: string): void {
    this.#notices.clear(saveNoticeKey(id));
    if (!this.#notices.has(closeNoticeKey)) return;
    if (this.#failing().size === 0) this.#notices.clear(closeNoticeKey);
    else this.closeRefused();
  }

  /// A close found a save not done: says why the window stays open.
  closeRefused(): void {
    const failing = [...this.#failing()];
    if (failing.length === 0) {
      this.#notices.show('The window stays open: a note was still being saved. Close it again.', { key: closeNoticeKey });
      return;
    }
    const what = failing.length === 1 ? `"${this.#title(failing[0])}" is` : `${failing.length} notes are`;
    this.#notices.show(`The window stays open while ${what} not saved.`, { key: closeNoticeKey, lasting: true });
  }

  #title(id: string): string {
    return this.#titleOf(id) || untitled;
  }
}
