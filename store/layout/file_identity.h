// Telling one state of a file from another: its inode, size, modification
// and change time. A file rewritten in place or appended to (even with its
// modification time set back), or another file renamed over its name, no
// longer has the identity it had. Thread-safe.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace solvane {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
};

FileIdentity file_identity(const struct stat& st);

// The identity of the regular file at `path` (a link is not followed); none
// for anything else or a missing entry.
std::optional<FileIdentity> regular_file_identity(const std::filesystem::path& path);

bool same_file_state(const FileIdentity& a, const FileIdentity& b);

}  // namespace solvane
