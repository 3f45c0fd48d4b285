/// What the window tells a page it loaded again after the page's process
/// ended: the address carries "restarted" and the note and selection the
/// user was in ("note", "anchor", "head").

import type { EditorPlace } from '$model/pending-hand-over';

/// What the page says after such a restart.
export const restartedNotice = 'The page stopped and was loaded again. Everything you typed is kept.';

export interface PageRestart {
  /// The page was loaded again after its process ended.
  restarted: boolean;
  /// Where the user was, when the window knew it.
  place: EditorPlace | null;
}

/// Reads the restart from an address's query text ("?restarted=1&...").
export function pageRestart(search: string): PageRestart {
  const query = new URLSearchParams(search);
  const restarted = query.get('restarted') === '1';
  const id = query.get('note');
  const anchor = Number(query.get('anchor'));
  const head = Number(query.get('head'));
  const place =
    restarted && id && Number.isInteger(anchor) && Number.isInteger(head) && anchor >= 0 && head >= 0
      ? { id, anchor, head }
      : null;
  return { restarted, place };
}
