// Changing a file only while it is still the file that was read: a decision
// taken on a text read earlier is acted on only when no one changed the file
// since, so an outside write in between is never overwritten or removed.
//
// Each change is checked twice: the file's identity (file_identity.h) before
// it is touched, and again, after it left its name, on the file that was
// taken away, once any program that still had it open for writing is done
// (open_writers.h). A file found changed at the second check is put back.
// Thread-safe; callers record their own writes themselves.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "store/layout/file_identity.h"
#include "store/result.h"

namespace solvane {

enum class CheckedChange {
  kDone,     // changed (for a removal: also when the file is gone already)
  kChanged,  // the file is no longer the one that was read; left as it is
};

// Moves the regular file `from` to a fresh temporary name beside it (the
// names write_temp_file makes); that name, or none when it is gone or is no
// regular file.
std::optional<std::filesystem::path> set_aside(const std::filesystem::path& from);

// Replaces the file at `path`, last read in the state `read`, by `text`
// (flushed, keeping the creation time `created_ms`; with `modified` the new
// file carries that modification time). The OS error when the new file cannot
// be written or put in place.
Result<CheckedChange> replace_file_if_unchanged(const std::filesystem::path& path,
                                                std::string_view text, const FileIdentity& read,
                                                std::optional<std::int64_t> created_ms,
                                                std::optional<timespec> modified = std::nullopt);

// Removes the file at `path`, last read in the state `read`.
CheckedChange remove_file_if_unchanged(const std::filesystem::path& path, const FileIdentity& read);

}  // namespace solvane
