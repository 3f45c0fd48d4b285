#include "store/layout/checked_change.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "store/layout/atomic_write.h"
#include "store/layout/file_descriptor.h"
#include "store/layout/file_stem.h"
#include "store/layout/open_writers.h"
#include "store/store_errors.h"

namespace solvane {
namespace fs = std::filesystem;

namespace {

// How long a change waits for programs that still write into the file that
// left its name.
constexpr std::chrono::milliseconds kLateWriterWait{250};

// The file now at `moved` (it left its name by a rename, which changes only
// its change time) is still the file that was read, and no one writes into
// it any more.
bool still_as_read(const fs::path& moved, const FileIdentity& read) {
  FileDescriptor fd(::open(moved.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return false;
  if (wait_for_open_writers(fd.get(), kLateWriterWait) == OpenWriters::kSome) return false;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return false;
  FileIdentity now = file_identity(st);
  now.changed = read.changed;
  return same_file_state(now, read);
}

// Puts the file at `moved` back at `path`; when another file took that name
// meanwhile, under a free name beside it, so that it stays in sight.
void put_back(const fs::path& moved, const fs::path& path) {
  if (::renameat2(AT_FDCWD, moved.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return;
  const fs::path folder = path.parent_path();
  const std::string extension = path.extension().native();
  for (;;) {
    const std::string stem = free_file_stem(folder, path.stem().native(), "");
    const fs::path free = folder / (stem + extension);
    if (::renameat2(AT_FDCWD, moved.c_str(), AT_FDCWD, free.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno != EEXIST) return;
  }
}

}  // namespace

std::optional<fs::path> set_aside(const fs::path& from) {
  Result<TempFile> slot = write_temp_file(from, "", Durability::kNoFlush, std::nullopt);
  if (!slot) return std::nullopt;
  if (::rename(from.c_str(), slot->path.c_str()) == 0) return slot->path;
  ::unlink(slot->path.c_str());
  return std::nullopt;
}

Result<CheckedChange> replace_file_if_unchanged(const fs::path& path, std::string_view text,
                                                const FileIdentity& read,
                                                std::optional<std::int64_t> created_ms,
                                                std::optional<timespec> modified) {
  Result<TempFile> temp = write_temp_file(path, text, Durability::kFlush, created_ms);
  if (!temp) return std::move(temp).take_error();
  if (modified) {
    const timespec times[2] = {{0, UTIME_OMIT}, *modified};
    ::utimensat(AT_FDCWD, temp->path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  const auto written = regular_file_identity(temp->path);
  auto now = regular_file_identity(path);
  if (!written || !now || !same_file_state(*now, read)) {
    ::unlink(temp->path.c_str());
    return CheckedChange::kChanged;
  }
  if (::renameat2(AT_FDCWD, temp->path.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
    Error failure = error(os_error_text(errno));
    ::unlink(temp->path.c_str());
    return failure;
  }
  // The file that was read now lies at the temporary name.
  if (still_as_read(temp->path, read)) {
    ::unlink(temp->path.c_str());
    return CheckedChange::kDone;
  }
  // Changed meanwhile: it takes its name back, and the new text goes; what
  // came back at the temporary name is removed only when it is that text.
  if (::renameat2(AT_FDCWD, temp->path.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    auto back = regular_file_identity(temp->path);
    if (back && back->inode == written->inode) {
      ::unlink(temp->path.c_str());
    } else {
      put_back(temp->path, path);
    }
  } else {
    put_back(temp->path, path);
  }
  return CheckedChange::kChanged;
}

CheckedChange remove_file_if_unchanged(const fs::path& path, const FileIdentity& read) {
  auto now = regular_file_identity(path);
  if (!now) return CheckedChange::kDone;
  if (!same_file_state(*now, read)) return CheckedChange::kChanged;
  std::optional<fs::path> moved = set_aside(path);
  if (!moved) return regular_file_identity(path) ? CheckedChange::kChanged : CheckedChange::kDone;
  if (still_as_read(*moved, read)) {
    ::unlink(moved->c_str());
    return CheckedChange::kDone;
  }
  put_back(*moved, path);
  return CheckedChange::kChanged;
}

}  // namespace solvane
