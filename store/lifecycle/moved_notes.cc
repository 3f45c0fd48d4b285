#include "store/lifecycle/moved_notes.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "store/clock.h"
#include "store/layout/atomic_write.h"
#include "store/layout/file_identity.h"
#include "store/layout/file_stem.h"
#include "store/layout/notes_layout.h"
#include "store/lifecycle/folder_listing.h"
#include "store/note/note_record.h"
#include "store/store_errors.h"
#include "store/store_log.h"
#include "store/unicode_text.h"

namespace solvane {
namespace fs = std::filesystem;

StemNumber moved_note_timestamp(const fs::path& path) {
  const std::string stem = path.stem().native();
  if (is_valid_utf8(stem)) {
    if (const auto n = leading_number(stem)) return *n;
  }
  return static_cast<StemNumber>(modified_time_ms(path).value_or(0));
}

std::optional<std::string> restored_file_stem(std::string_view stem) {
  const auto dash = stem.find('-');
  if (dash == std::string_view::npos || !leading_number(stem)) return std::nullopt;
  return sanitize_file_stem(stem.substr(dash + 1));
}

int rename_no_replace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: test, then rename.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

Result<fs::path> move_with_time_name(const fs::path& file, const fs::path& folder,
                                     std::int64_t time_ms) {
  std::string old_stem = file.stem().native();
  if (!is_valid_utf8(old_stem)) old_stem = "note";
  // Room for the time, its dash, a counter ("-" and up to 6 digits) and ".md".
  const std::string time = ms_text(time_ms) + "-";
  const std::size_t room = kMaxFileNameBytes - time.size() - 7 - 3;
  const std::string base = time + std::string(cut_utf8_bytes(old_stem, room));
  for (unsigned n = 1;; ++n) {
    const fs::path target = folder / ((n == 1 ? base : base + "-" + std::to_string(n)) + ".md");
    const int failure = rename_no_replace(file, target);
    if (failure == 0) return target;
    if (failure != EEXIST) return error(os_error_text(failure));
  }
}

Result<std::vector<NoteRecord>> list_moved_notes(const fs::path& folder) {
  std::vector<NoteRecord> records;
  if (!entry_exists(folder)) return records;
  auto entries = list_markdown_entries(folder);
  if (!entries.ok()) return std::move(entries).take_error();
  for (const auto& path : *entries) {
    auto record = read_note_record(path);
    if (!record.ok()) {
      // Not a readable note: left where it is.
      if (regular_file_identity(path)) log_skipped_note(path, record.error());
      continue;
    }
    record->updated_at = stem_number_text(moved_note_timestamp(path));
    records.push_back(std::move(*record));
  }
  return records;
}

Result<std::vector<NoteRecord>> list_recently_deleted(const fs::path& notes) {
  return list_moved_notes(recently_deleted_folder(notes));
}

}  // namespace solvane
