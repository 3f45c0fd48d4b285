/// What the note library announces of its notes. The library knows no panes
/// or editors: whoever shows notes listens, and decides what each pane and
/// editor does with a change. Listeners run synchronously, in the order they
/// were added, inside the library's operation.

import type { PageNote } from './note';

/// A live note replaced by another copy of it, and why.
export type Replacement =
  /// Another program changed the note while no save of it was pending;
  /// `previous` is the page's copy before (undefined for a note new to the
  /// page). Views that show the previous body take the new one.
  | { readonly type: 'replaced'; readonly reason: 'outside'; readonly note: PageNote; readonly previous: PageNote | undefined }
  /// The store answered a save with a text other than `sent`, and nothing
  /// newer was queued. Views that still show the sent body take the stored
  /// one; a view typed into since hands its text on with `scheduleSave`,
  /// which makes the sent text the next save's merge base.
  | { readonly type: 'replaced'; readonly reason: 'stored'; readonly note: PageNote; readonly sent: string }
  /// A front-matter write (pin, tag rename) was answered; the tags may have
  /// changed.
  | { readonly type: 'replaced'; readonly reason: 'frontMatter'; readonly note: PageNote };

export type ReplacedReason = Replacement['reason'];

export type LibraryChange =
  /// The first load put the notes in the lists: `open` is the note to show
  /// (with the cursor at `cursor`), undefined when none is left.
  | { readonly type: 'loaded'; readonly open: PageNote | undefined; readonly cursor?: number }
  | Replacement
  /// The text of a save went into a new conflict copy beside the note,
  /// which kept the stored text; the note's pending save was dropped
  /// (`pendingBody` was its body). Views showing the note go on with the
  /// copy, with what they show.
  | { readonly type: 'conflictCopy'; readonly note: PageNote; readonly copy: PageNote; readonly pendingBody: string | undefined }
  /// These live notes are gone from disk. A view that shows one keeps it
  /// with `keepOpen`, now; the others leave the list.
  | { readonly type: 'goneFromDisk'; readonly notes: readonly PageNote[] }
  /// Notes may have left the lists: a view showing a note in no list shows
  /// another (`next` first).
  | { readonly type: 'dropped'; readonly next?: PageNote }
  /// A text of the note was stored.
  | { readonly type: 'saved'; readonly id: string };

export type LibraryListener = (change: LibraryChange) => void;
