#include "store/lifecycle/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "store/note/note_record.h"
#include "store/store_errors.h"

namespace solvane {
namespace fs = std::filesystem;

Result<std::vector<fs::path>> list_markdown_entries(const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return error(os_error_text(errno));
  std::vector<fs::path> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (has_md_extension(name)) entries.push_back(folder / name);
  }
  const int failure = errno;
  ::closedir(dir);
  if (failure != 0) return error(os_error_text(failure));
  return entries;
}

bool entry_exists(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace solvane
