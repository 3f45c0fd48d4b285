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

// Whether write_file_atomic flushes the temporary file to disk before the
// rename. Note files and the tag customization are flushed, so a power cut
// never leaves an empty note; sync-base copies are not.
enum class Durability { kFlush, kNoFlush };

// Extended attribute that carries a note's creation time (decimal ms) across
// the replacements of its file.
inline constexpr const char* kCreatedAttribute = "user.solvane.created";

// Writes `text` to `path` atomically: creates the parent folder with its
// ancestors, writes ".<name>.tmp" beside the target (".tmp.tmp" when the name
// is not valid UTF-8), optionally fsyncs it, and renames it over the target.
// When a file is replaced, its kCreatedAttribute is carried to the new file
// (set from the old file's birth time, else its modification time, when it
// had none); attribute failures are ignored. A path without a parent folder
// is written directly. On failure the temporary file may stay behind; the next
// write of the same target replaces it.
Status write_file_atomic(const std::filesystem::path& path, std::string_view text,
                         Durability durability);

// write_file_atomic in two steps: stage_file_atomic writes the temporary file,
// commit() moves it over the target. The target stays as it was until then;
// a staged write that is never committed removes its temporary file.
class StagedWrite {
 public:
  StagedWrite(StagedWrite&& other) noexcept;
  StagedWrite& operator=(StagedWrite&&) = delete;
  StagedWrite(const StagedWrite&) = delete;
  ~StagedWrite();

  // Carries the creation attribute and renames; the OS error on failure.
  // REQUIRES: called at most once.
  Status commit();

 private:
  friend Result<StagedWrite> stage_file_atomic(const std::filesystem::path&, std::string_view,
                                               Durability);
  StagedWrite(std::filesystem::path target, std::filesystem::path temp);

  std::filesystem::path m_target;
  std::filesystem::path m_temp;  // empty once committed or moved from
};

// Steps up to the rename of write_file_atomic; the OS error on failure.
// REQUIRES: `path` has a parent folder.
Result<StagedWrite> stage_file_atomic(const std::filesystem::path& path, std::string_view text,
                                      Durability durability);

// The whole file as UTF-8 text. Fails with the OS error text, or with the text
// of EILSEQ when the bytes are not valid UTF-8.
Result<std::string> read_text_file(const std::filesystem::path& path);

// The file's last modification in whole milliseconds since the epoch; none when
// its metadata cannot be read or the time lies before 1970.
std::optional<std::int64_t> modified_time_ms(const std::filesystem::path& path);

}  // namespace solvane
