// Whole-file reads and atomic replacement of files.
//
// Failures carry the operating system's error text (strerror) unchanged.
// write_file_atomic uses one fixed temporary name per target, so two writes of
// the same target must not run at once; otherwise thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/result.h"

namespace solvane {

// What write_file_atomic promises beyond the atomic replacement. Note files
// and the tag customization are flushed to disk before the rename, so a power
// cut never leaves an empty note, and keep their creation time across
// replacements. Sync-base copies are disposable (start-up rebuilds them): they
// are neither flushed nor given a creation time.
enum class Durability { kFlush, kNoFlush };

// Extended attribute that carries a note's creation time (decimal ms) across
// the replacements of its file.
inline constexpr const char* kCreatedAttribute = "user.solvane.created";

// Writes `text` to `path` atomically: writes ".<name>.tmp" beside the target
// (".tmp.tmp" when the name is not valid UTF-8), creating the parent folder
// with its ancestors when it is missing, and renames it over the target. With
// kFlush the temporary file carries the replaced file's kCreatedAttribute (set
// from its birth time, else its modification time, when it had none;
// attribute failures are ignored) and is fsynced before the rename. A path
// without a parent folder is written directly. On failure the temporary file
// may stay behind; the next write of the same target replaces it.
Status write_file_atomic(const std::filesystem::path& path, std::string_view text,
                         Durability durability);

// The whole file as UTF-8 text. Fails with the OS error text, or with the text
// of EILSEQ when the bytes are not valid UTF-8.
Result<std::string> read_text_file(const std::filesystem::path& path);

// The file's last modification in whole milliseconds since the epoch; none when
// its metadata cannot be read or the time lies before 1970.
std::optional<std::int64_t> modified_time_ms(const std::filesystem::path& path);

}  // namespace solvane
