// Saves of every process on one notes folder run one at a time: each holds
// an advisory lock on a file in the metadata folder while it reads, merges and
// writes a note and its sync-base copy.
//
// The lock file stays open between saves; it is opened again when the file
// at its path is another one (removed or replaced) and in a forked child,
// which must not share its parent's open file.
#pragma once

#include <filesystem>
#include <mutex>

namespace solvane {

class FolderSaveLock {
 public:
  // Waits for the lock (a few seconds at most: a process that hangs holding
  // it does not stop this one's saves). Without a metadata folder that can
  // hold the lock file the save goes on unlocked. Holders in one process
  // take turns too.
  explicit FolderSaveLock(const std::filesystem::path& notes);
  ~FolderSaveLock();

  FolderSaveLock(const FolderSaveLock&) = delete;
  FolderSaveLock& operator=(const FolderSaveLock&) = delete;

  bool held() const { return m_fd >= 0; }

 private:
  std::unique_lock<std::mutex> m_turn;  // this process's turn
  int m_fd = -1;                        // the locked file, owned by the process's lock file
};

}  // namespace solvane
