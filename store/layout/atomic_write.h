// Whole-file reads and atomic replacement of files.
//
// Failures carry the operating system's error text (strerror) unchanged.
// Every temporary file is created exclusively under a name of its own, so a
// file or link planted at a temporary name is never written through or
// replaced, and two writes of one target do not meet. Thread-safe.
#pragma once

#include <sys/stat.h>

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

// The largest file read_text_file reads; a larger note is skipped.
inline constexpr std::int64_t kMaxTextFileBytes = 64 * 1024 * 1024;

// A written temporary file beside its target, not yet renamed.
struct TempFile {
  std::filesystem::path path;
};

// Writes `text` to a new temporary file in the target's folder: ".<name>.tmp",
// else ".<name>.<8 hex digits>.tmp" while that name is taken (the name cut at
// a UTF-8 boundary so that it fits a 255-byte file name; "tmp" for a name
// that is not valid UTF-8). It is created with O_EXCL|O_NOFOLLOW, so it is
// never an existing file or a link. The parent folder is created when missing.
// With kFlush it carries `created_ms` (when given) as kCreatedAttribute and is
// fsynced. On failure nothing is left behind.
Result<TempFile> write_temp_file(const std::filesystem::path& target, std::string_view text,
                                 Durability durability, std::optional<std::int64_t> created_ms);

// Gives the file `to` what is not the store's to change of the file `from`:
// its permission bits, its owner and group where the system permits, and its
// "user." extended attributes. Failures are passed over: the text matters
// more than these.
void keep_file_attributes(const std::filesystem::path& from, const std::filesystem::path& to);

// Writes `text` to `path` atomically: write_temp_file, then renamed over the
// target (the target itself is replaced, a link there is never followed). A
// path without a parent folder is written directly. On failure the temporary
// file is removed and the target is untouched.
Status write_file_atomic(const std::filesystem::path& path, std::string_view text,
                         Durability durability,
                         std::optional<std::int64_t> created_ms = std::nullopt);

// True for a name write_temp_file makes for a note or a sync-base copy:
// ".<name>.md.tmp", ".<name>.md.<8 hex>.tmp", ".tmp.tmp" or ".tmp.<8 hex>.tmp"
// (the ".md" in any ASCII case).
bool is_temp_file_name(std::string_view name);

// The whole regular file as UTF-8 text. The last path component is not
// followed when it is a link (ELOOP), a FIFO or device is never opened for a
// blocking read, anything but a regular file fails (EISDIR for a folder,
// EINVAL otherwise), a file over kMaxTextFileBytes fails with EFBIG, and
// invalid UTF-8 with EILSEQ. `stat_out`, when given, receives the fstat of the
// file that was read.
Result<std::string> read_text_file(const std::filesystem::path& path,
                                   struct stat* stat_out = nullptr);

// The file's last modification in whole milliseconds since the epoch; none when
// its metadata cannot be read or the time lies before 1970.
std::optional<std::int64_t> modified_time_ms(const std::filesystem::path& path);
// The same from metadata already read.
std::optional<std::int64_t> modified_time_ms(const struct stat& st);

}  // namespace solvane
