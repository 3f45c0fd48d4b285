// The names file-sync programs give the files they put into a synced folder:
// the copies they keep when two computers changed one file (conflict files)
// and the files they write before renaming them into place (temporary files).
// Thread-safe: pure functions over names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace solvane {

enum class SyncFileKind {
  kOther,      // no name a sync program makes
  kConflict,   // the other side's text of a file both sides changed
  kTemporary,  // being written by the sync program; never touched
};

// What the file name `name` (no folder) is. Conflict files:
//   "Plans.sync-conflict-20240101-120000-ABCDEFG.md" (the device part may be
//   missing), "Plans (conflicted copy 2024-01-01 120000).md",
//   "Plans (Ann's conflicted copy 2024-01-01).md",
//   "Plans_conflict-20240101-120000.md", "Plans.Conflict.md" (also
//   ".Conflict2"), "Plans(Conflict_Ann_2024-01-01-12-00-00).md".
// Temporary files: ".syncthing.<name>.tmp" and "~syncthing~<name>.tmp".
SyncFileKind sync_file_kind(std::string_view name);

// Whether the file at `path` is a sync program's conflict file: its name is
// a conflict name (sync_file_kind) and the file it names is beside it. A
// note that is merely titled like one ("Budget.Conflict", "Talk (conflicted
// copy)") is a note of its own. The one test every part of the store uses.
bool is_sync_conflict_file(const std::filesystem::path& path);

// For a conflict file's name, the name of the file it is a conflict of
// ("Plans.md" for each example above); none for any other name.
std::optional<std::string> conflicted_file_name(std::string_view name);

// What a sync program's conflict name tells of the text it holds: the
// computer that wrote it and when the conflict was found, as the name says.
struct ConflictStamp {
  std::string from;  // the device part ("ABCDEFG"); may be empty
  std::string at;    // "2024-01-01T12:00:00", the name's wall-clock time, no zone
};

// The stamp of a conflict name that carries one ("<stem>.sync-conflict-
// 20240101-120000-ABCDEFG.md", "<stem>_conflict-20240101-120000.md"); none
// for every other name.
std::optional<ConflictStamp> conflict_stamp(std::string_view name);

}  // namespace solvane
