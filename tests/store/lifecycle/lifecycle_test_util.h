// Small helpers of the lifecycle tests.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

namespace solvane::testing {

// Sets a file's modification time to `seconds` after the epoch (+ `nanos`).
inline void set_mtime(const std::filesystem::path& path, long seconds, long nanos = 0) {
  const timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanos}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

inline timespec mtime_of(const std::filesystem::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim;
}

// The names in a folder, as a set (listing order never matters).
inline std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A note text with an id and a body.
inline std::string note_text(const std::string& id, const std::string& body,
                             const std::string& extra = "") {
  return "---\nid: " + id + "\n" + extra + "---\n" + body;
}

}  // namespace solvane::testing
