// The save path: every note text the page stores goes through
// save_note_content.
//
// It makes sure the text carries an id, finds the note's file by that id,
// merges three ways (ancestor: the note's ancestor as this process knows it,
// sync_base.h; ours: the incoming text; theirs: the file on disk) when another
// program changed the file, writes a conflict copy instead of losing text
// when the merge conflicts, names the
// file after the title, refreshes the sync-base copy and answers the record.
// Each note write is announced to the own-write registry first. Once a
// conflict copy is written, the note's sync-base copy holds the incoming text,
// so a retry of a save that failed after that point merges cleanly instead of
// writing a second copy.
//
// When two files carry the note's id (an old name left by a save that was
// stopped, or brought back by a sync program), the one named after the title
// is the note's file; the other is removed when it holds the ancestor, else
// taken in by absorb_note_copy. A new name is taken only while it is free.
//
// A save that finds the note's file changed between its read and its rename
// reads and merges again; what another program wrote into the file up to the
// rename is merged into the stored note or kept beside a conflict copy. A
// program that still holds the replaced file open for writing is waited for
// (a quarter of a second at most), so that its last lines are taken in too.
// Saves of one process run one at a time (note_write_mutex), and those of
// all processes on one folder too (FolderSaveLock).
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "store/layout/sync_names.h"
#include "store/note/sync_base.h"
#include "store/records.h"
#include "store/result.h"

namespace solvane {

// Suffix of a conflict copy's stem, before any counter.
inline constexpr std::string_view kConflictSuffix = " (conflict)";

// Saves `text` as the note `id` names (an id in the text's front matter wins).
// Answers the stored note's record (built from the text just written and the
// file's metadata); its content differs from `text` after a
// merge or a conflict (the note then keeps the disk text and the incoming text
// goes to a new conflict copy). Fails with kInvalidNoteId when the text ends
// up without an id, or with the OS error text of the failed step; nothing is
// written before the first note write succeeds.
Result<NoteRecord> save_note_content(const std::filesystem::path& notes, std::string_view id,
                                     std::string_view text);

// Writes `text` (a text of the note `id`) as the conflict copy of it: its id
// and conflict_of lines replaced by "id: <copy id>", "conflict_of: <note>"
// and, from `origin`, "conflict_from:" and "conflict_at:". The copy id is the
// version 5 UUID of the note's id and `text`, and the name its title (else
// "Untitled"), kConflictSuffix and the id's first 8 digits, so two computers
// that take in one conflict write one and the same file. <note> is `id`, or
// the note `id` is a copy of when that one is live. A file that carries the
// copy id already is the copy: nothing is written. Announced to the
// own-write registry and given a sync-base copy of its own. The copy's path,
// or the error of its write.
Result<std::filesystem::path> write_conflict_copy(const std::filesystem::path& notes,
                                                  std::string_view text, std::string_view id,
                                                  const std::optional<ConflictStamp>& origin);

// The id of the conflict copy that keeps `text` for the note `note`: the
// version 5 UUID of both.
std::string conflict_copy_id(std::string_view note, std::string_view text);

// This computer (its host name) and the local time now, for a copy of a text
// typed here.
ConflictStamp this_computer_now();

// Held by every save and by the watcher while it checks and removes a
// vanished note's sync-base copy, so that it never removes a fresh one.
std::mutex& note_write_mutex();

}  // namespace solvane
