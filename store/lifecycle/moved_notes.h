// Archived and recently deleted notes: the names a move gives a file, the
// time a moved file carries, and the listing of Recently Deleted.
//
// A file moved into `archived` or `recently-deleted` is named
// "<T>-<old stem>.md" (T: the move time in ms; "note" for an old stem that is
// not valid UTF-8), "<T>-<old stem>-<n>.md" (n = 2, 3, ...) when that name is
// taken. A move never replaces an entry, also one that appears while the
// name is chosen.
//
// Thread-safe as far as the file system is: free functions without state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.h"
#include "store/result.h"
#include "store/versions/stem_number.h"

namespace solvane {

// The move time of a moved file: leading_number of its stem when the stem is
// valid UTF-8 and has one; else its modification time in ms; 0 when that
// cannot be read or lies before the epoch. Never fails.
StemNumber moved_note_timestamp(const std::filesystem::path& path);

// For a stem "<number>-<rest>": sanitize_file_stem(rest); none for a stem
// without "-", or whose text before the first "-" is no number.
std::optional<std::string> restored_file_stem(std::string_view stem);

// Renames `from` to `to` unless an entry named `to` exists. Answers 0, or the
// errno of the failure (EEXIST when the name is taken).
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves `file` into `folder` under the first free moved name for move time
// `time_ms`; answers the new path or the OS error text.
Result<std::filesystem::path> move_with_time_name(const std::filesystem::path& file,
                                                  const std::filesystem::path& folder,
                                                  std::int64_t time_ms);

// The readable notes of `folder` (*.md in any ASCII case), in listing order,
// each with "updatedAt" set to its moved_note_timestamp. An empty list when
// the folder does not exist; the OS error text when it cannot be listed.
// Entries that cannot be read as notes (folders, dangling links, invalid
// UTF-8, files over the read limit) are passed over and left on disk; each
// such regular file is logged with its name.
Result<std::vector<NoteRecord>> list_moved_notes(const std::filesystem::path& folder);

// list_moved_notes of the notes folder's Recently Deleted.
Result<std::vector<NoteRecord>> list_recently_deleted(const std::filesystem::path& notes);

}  // namespace solvane
