// The creation and modification times of a note file.
//
// Every save replaces a note's file, so its birth time is the last save. The
// first creation time therefore travels in the extended attribute
// kCreatedAttribute (decimal ms), which write_file_atomic carries to each new
// file; files without it fall back to their birth time, else (on file systems
// that keep none) their modification time. Thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "store/result.h"

namespace solvane {

struct FileTimes {
  std::int64_t created_ms = 0;   // ms since the epoch, 0 for a time before it
  std::int64_t modified_ms = 0;  // the same
};

// The times of `path` (following symbolic links). Fails with the OS error
// text when its metadata cannot be read.
Result<FileTimes> note_file_times(const std::filesystem::path& path);

// The creation time of `path` alone, as note_file_times gives it; none when
// its metadata cannot be read.
std::optional<std::int64_t> note_created_ms(const std::filesystem::path& path);

}  // namespace solvane
