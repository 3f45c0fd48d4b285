// A mark over what initialize_notes_store reads: whether any of it may have
// changed since the mark was set, so that an answer worked out early can
// still be given later.
//
// Watches, through inotify, the notes folder, `archived`, the metadata folder
// and Recently Deleted (those that exist when the mark is set). Counted as a
// change: a note file (*.md, any case) or cloud placeholder created, written,
// touched, moved or removed in the notes folder, `archived` or Recently
// Deleted; `archived` coming or going; Recently Deleted coming or going, or
// the metadata folder appearing with it inside; anything that happens to a
// watched folder itself; the notes folder's path leading to another folder;
// and events the kernel dropped. The store's other
// files (temporary files, sync-base copies, versions) do not count.
//
// Not thread-safe: one thread at a time owns a mark.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "store/layout/file_descriptor.h"
#include "store/result.h"

struct inotify_event;

namespace solvane {

class StoreChangeMark {
 public:
  // Sets the mark on the folders of the notes folder `notes`. Fails with the
  // OS error text when inotify is unavailable or `notes` cannot be watched.
  static Result<std::unique_ptr<StoreChangeMark>> set(const std::filesystem::path& notes);

  // Whether a change came since the mark was set; once true, stays true.
  bool changed();

 private:
  StoreChangeMark(std::filesystem::path notes, int fd);
  void read_events();
  bool counts(const inotify_event& event) const;

  std::filesystem::path m_notes;
  struct stat m_notes_entry {};
  FileDescriptor m_fd;
  int m_notes_watch = -1;
  int m_archived_watch = -1;
  int m_meta_watch = -1;
  int m_deleted_watch = -1;
  bool m_changed = false;
};

}  // namespace solvane
