#include "store/versions/versions.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "store/clock.h"
#include "store/layout/atomic_write.h"
#include "store/layout/notes_layout.h"
#include "store/store_errors.h"
#include "store/note/front_matter.h"
#include "store/note/note_record.h"
#include "store/note/note_text.h"
#include "store/versions/exclusive_file.h"
#include "store/versions/stem_number.h"
#include "store/versions/word_count.h"

namespace solvane {
namespace fs = std::filesystem;

Result<std::vector<fs::path>> list_version_files(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::exists(folder, ec)) return files;
  fs::directory_iterator it(folder, ec);
  if (ec) return error(ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return error(ec.message());
    if (!has_md_extension(it->path().filename().native())) continue;
    // A folder or a dangling link of a version's name is no version.
    std::error_code type_ec;
    if (it->is_regular_file(type_ec)) files.push_back(it->path());
  }
  if (ec) return error(ec.message());
  return files;
}

std::optional<fs::path> newest_version_file(const std::vector<fs::path>& files) {
  std::optional<fs::path> newest;
  for (const auto& file : files) {
    if (!newest || compare_version_stems(file.stem().native(), newest->stem().native()) > 0) {
      newest = file;
    }
  }
  return newest;
}

std::string version_saved_at(const fs::path& path, std::string_view version_id) {
  if (const auto ms = modified_time_ms(path)) return ms_text(*ms);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return "0";  // a time before the epoch
  if (const auto n = leading_number(version_id)) return stem_number_text(*n);
  return "0";
}

VersionSummary version_summary_of(const fs::path& path, std::string_view version_id,
                                  std::string_view text) {
  const std::string_view body = strip_front_matter(text);
  VersionSummary summary;
  summary.id = std::string(version_id);
  summary.saved_at = version_saved_at(path, version_id);
  summary.title = note_title(body).value_or(std::string(kUntitled));
  summary.excerpt = note_excerpt(body);
  summary.word_count = count_words(body);
  return summary;
}

Result<VersionSummary> read_version_record(const fs::path& path, std::string_view version_id) {
  auto text = read_text_file(path);
  if (!text.ok()) return std::move(text).take_error();
  return version_summary_of(path, version_id, *text);
}

Result<SaveVersionResult> save_version(const fs::path& notes, std::string_view key,
                                       std::string_view text) {
  const fs::path folder = versions_folder(notes, key);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return error(ec.message());

  auto files = list_version_files(folder);
  if (!files.ok()) return std::move(files).take_error();
  // The newest version that reads as text: one cut by a stopped write is
  // passed over, never a reason to refuse a save.
  std::sort(files->begin(), files->end(), [](const fs::path& a, const fs::path& b) {
    return compare_version_stems(a.stem().native(), b.stem().native()) > 0;
  });
  for (const fs::path& file : *files) {
    auto newest_text = read_text_file(file);
    if (!newest_text.ok()) continue;
    if (*newest_text == text) return SaveVersionResult{true, std::nullopt};
    break;
  }

  const std::string time = ms_text(now_ms());
  for (unsigned n = 1;; ++n) {
    const std::string stem = n == 1 ? time : time + "-" + std::to_string(n);
    const fs::path path = folder / (stem + ".md");
    const int failure = create_file_atomic(path, text);
    if (failure == EEXIST) continue;
    if (failure != 0) return error(os_error_text(failure));
    auto summary = read_version_record(path, stem);
    if (!summary.ok()) return std::move(summary).take_error();
    return SaveVersionResult{false, std::move(*summary)};
  }
}

}  // namespace solvane
