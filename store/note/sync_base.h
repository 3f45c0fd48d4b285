// Sync-base copies: per note, the last text known to be the same in the page
// and on disk, the ancestor of the save's three-way merge.
//
// Besides the copy on disk, each process keeps the ancestor it last knew for
// the notes it saved or was told of, and a fingerprint of every copy it
// wrote or read. So a copy that cannot be written (its folder unwritable)
// never leaves a stale ancestor behind for this process, and a copy that
// another process moved since is not taken for this process's ancestor.
// Thread-safe.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solvane {

// The ancestor of a note's next merge, as this process knows it.
struct NoteAncestor {
  enum class Kind {
    kNone,     // no copy: the save merges nothing
    kKnown,    // `text` is the ancestor
    kForeign,  // `text` is the copy, changed outside this process since this
               // process saw it; the ancestor this process knew is unknown
  };
  Kind kind = Kind::kNone;
  std::string text;
};

NoteAncestor note_ancestor(const std::filesystem::path& notes, std::string_view id);

// The note's ancestor when this process knows it: none when the note has no
// copy or another process changed the copy since this process saw it.
std::optional<std::string> known_note_ancestor(const std::filesystem::path& notes,
                                               std::string_view id);

// The note's copy on disk as UTF-8 text; none when it has none or it cannot be
// read.
std::optional<std::string> read_sync_base(const std::filesystem::path& notes, std::string_view id);

// Writes `text` as the note's copy (not flushed); nothing when the id names no
// copy. When the write fails, the old copy is removed, and this process keeps
// `text` as the note's ancestor. Failures are not reported.
void write_sync_base(const std::filesystem::path& notes, std::string_view id,
                     std::string_view text);

// write_sync_base, and this process keeps `text` as the note's ancestor
// whatever happens to the copy on disk, until the copy is removed.
void keep_note_ancestor(const std::filesystem::path& notes, std::string_view id,
                        std::string_view text);

// The texts this process knew as the note's ancestor, oldest first, the
// known ancestor (known_note_ancestor) last: where taking in another
// computer's text of the note looks for the text both came from.
std::vector<std::string> note_ancestor_history(const std::filesystem::path& notes,
                                               std::string_view id);

}  // namespace solvane
