// Taking in a second file of a note: a file that carries a live note's id (or
// is a sync program's conflict file of the note's file) but is not the note's
// file, such as a file-sync service's conflict file, a copy of the note, or
// a note's old file that came back beside its new one.
//
// Nothing of such a file is ever lost. It is removed only when every line of
// its text is already in the note's file. Otherwise it is merged three ways
// into the note (ancestor: the oldest of note_ancestor_history, sync_base.h,
// that merges, or the text the caller knows both came from; sides: the
// note's file and the other file), and removed, when the merge keeps every line either side holds
// that the ancestor does not; an ancestor equal to one side, or none, cannot
// tell an old text from a concurrent one, so then only a side whose every
// line the other holds gives way. Else the file becomes a conflict copy
// (write_conflict_copy: a new id and conflict_of) and is removed.
//
// Each decision is taken on texts read just before, and acted on only while
// both files are still as read (checked_change.h); a file that changed in
// between is read again and the decision taken again. The merged note is
// written without an own-write record, so that the watcher tells the page of
// its new text; removals are recorded, as duplicate removals always are.
// The sync-base copy is left as it is: the page's next save merges against it.
//
// Runs on the command thread, like every other note write.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/result.h"

namespace solvane {

enum class AbsorbOutcome {
  kRemoved,  // every line of it was in the note already
  kMerged,   // merged into the note's file
  kCopied,   // kept as a new conflict copy
  kLeft,     // left where it is: gone, unreadable, no longer the note's, or
             // changing on every look
};

struct Absorbed {
  AbsorbOutcome outcome = AbsorbOutcome::kLeft;
  std::optional<std::filesystem::path> copy;  // the conflict copy (kCopied)
  // The note's file after a merge (kMerged): `other` when the merged title
  // names it and not the note's file, which is then removed instead.
  std::optional<std::filesystem::path> note_file;
};

// Takes the file `other` into the note `id` of the notes folder `notes`,
// whose file is `note` (none: the note has no live file, and `other` becomes
// a conflict copy of it). `ancestor`, when given, is the merge's ancestor in
// place of the sync-base copy. Fails with the OS error text of a conflict
// copy or merged note that could not be written; `other` then stays.
Result<Absorbed> absorb_note_copy(const std::filesystem::path& notes, std::string_view id,
                                  const std::optional<std::filesystem::path>& note,
                                  const std::filesystem::path& other,
                                  const std::optional<std::string>& ancestor = std::nullopt);

// True when every line of `part` (split at LF, a CR before it dropped) is a
// line of `whole`, as many times as in `part`.
bool lines_within(std::string_view part, std::string_view whole);

}  // namespace solvane
