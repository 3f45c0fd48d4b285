// One application per notes folder: the application id a folder's instance
// owns on the session bus, and the lock on the folder that keeps a second
// instance out where there is no session bus.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "store/result.h"

namespace solvane {

// The application id of the instance for `notes`: kAppIdentifier for the
// notes folder of the account's own home folder (the one named in the
// password database); for any other folder, kAppIdentifier followed by "._"
// and 16 hexadecimal digits worked out from the folder's path, so that each
// folder has an instance of its own on one session bus.
std::string application_id_for(const std::filesystem::path& notes);

// An exclusive lock (flock) on notes/.solvane/instance.lock, held until the
// object is destroyed or the process ends; not inherited by child processes.
class FolderLock {
 public:
  // Creates the folders as needed. Fails with "Solvane is already running
  // with the notes folder {path}" when another process holds the lock; none
  // when the lock file cannot be made (the folder's own failure is the
  // store's to report).
  static Result<std::optional<FolderLock>> take(const std::filesystem::path& notes);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : m_fd(fd) {}
  int m_fd = -1;
};

}  // namespace solvane
