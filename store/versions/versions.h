// Saved versions of a note: full copies of its text, one file per save, in
// the note's versions folder (notes/.solvane/versions/<key>, the key being
// sanitize_file_stem of the note id).
//
// A version file is "<ms>.md", or "<ms>-<n>.md" (n = 2, 3, ...) when several
// saves fall into one millisecond; any other *.md file in the folder is a
// version too. Version files are written directly and never replaced or
// removed. The version id is the file's stem.
//
// Thread-safe as far as the file system is: free functions without state.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.h"
#include "store/result.h"

namespace solvane {

// The *.md entries (extension in any ASCII case) of a versions folder that
// are regular files (links followed), in listing order. An empty list when
// the folder does not exist; fails with the OS error text when it cannot be
// listed.
Result<std::vector<std::filesystem::path>> list_version_files(const std::filesystem::path& folder);

// The newest of `files` by compare_version_stems of their stems; none for an
// empty list.
std::optional<std::filesystem::path> newest_version_file(
    const std::vector<std::filesystem::path>& files);

// The version's save time as decimal ms: the file's modification time; when
// its metadata cannot be read, leading_number of `version_id`; else "0".
std::string version_saved_at(const std::filesystem::path& path, std::string_view version_id);

// The summary of version `version_id` stored at `path` with text `text`.
VersionSummary version_summary_of(const std::filesystem::path& path, std::string_view version_id,
                                  std::string_view text);

// Reads a version file into its summary. Fails with the OS error text when the
// file cannot be read as UTF-8.
Result<VersionSummary> read_version_record(const std::filesystem::path& path,
                                           std::string_view version_id);

// Saves `text` as a new version of the note keyed `key` (a valid file stem):
// creates the versions folder, answers skipped when the newest version holds
// exactly `text`, else writes "<now_ms>.md" or the first free "<now_ms>-<n>.md"
// (created exclusively, so a file that appears meanwhile is never replaced)
// and answers its summary. Failures carry the OS error text.
Result<SaveVersionResult> save_version(const std::filesystem::path& notes, std::string_view key,
                                       std::string_view text);

}  // namespace solvane
