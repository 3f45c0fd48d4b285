// Saves of every process on one notes folder run one at a time: each holds
// an advisory lock on a file in the metadata folder while it reads, merges and
// writes a note and its sync-base copy.
#pragma once

#include <filesystem>

#include "store/layout/file_descriptor.h"

namespace solvane {

class FolderSaveLock {
 public:
  // Waits for the lock (a few seconds at most: a process that hangs holding
  // it does not stop this one's saves). Without a metadata folder that can
  // hold the lock file the save goes on unlocked.
  explicit FolderSaveLock(const std::filesystem::path& notes);

  FolderSaveLock(const FolderSaveLock&) = delete;
  FolderSaveLock& operator=(const FolderSaveLock&) = delete;

  bool held() const { return m_held; }

 private:
  FileDescriptor m_file;  // closing it releases the lock
  bool m_held = false;
};

}  // namespace solvane
