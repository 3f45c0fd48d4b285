#include "store/layout/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "store/note/created_time.h"
#include "store/note/note_text.h"
#include "store/store_errors.h"
#include "store/layout/file_descriptor.h"

namespace solvane {

namespace fs = std::filesystem;

namespace {

Error errno_error() { return error(os_error_text(errno)); }

std::int64_t timestamp_ms(std::int64_t sec, std::int64_t nsec) {
  return sec * 1000 + nsec / 1'000'000;
}

int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Writes `text` to a new or truncated file at `path`; `created` becomes its
// creation attribute (failures ignored) before the optional flush. The errno
// of the first failing step, 0 on success.
int write_file(const fs::path& path, std::string_view text, Durability durability,
               const std::optional<std::string>& created) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return errno;
  if (int e = write_all(fd.get(), text)) return e;
  if (created) ::fsetxattr(fd.get(), kCreatedAttribute, created->data(), created->size(), 0);
  if (durability == Durability::kFlush && ::fsync(fd.get()) != 0) return errno;
  return fd.close();
}

}  // namespace

Status write_file_atomic(const fs::path& path, std::string_view text, Durability durability) {
  std::optional<std::string> created;
  if (durability == Durability::kFlush) {
    if (auto ms = note_created_ms(path)) created = std::to_string(*ms);
  }
  if (!path.has_parent_path()) {
    if (int e = write_file(path, text, durability, created)) return error(os_error_text(e));
    return {};
  }

  const fs::path parent = path.parent_path();
  const std::string name = path.filename().string();
  const fs::path temp = parent / ("." + (is_valid_utf8(name) ? name : "tmp") + ".tmp");
  int e = write_file(temp, text, durability, created);
  if (e == ENOENT) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return error(ec.message());
    e = write_file(temp, text, durability, created);
  }
  if (e != 0) return error(os_error_text(e));
  // Renaming an unflushed file over another makes ext4 write it out at once
  // (its guard for replace-by-rename), which costs a disposable copy more
  // than the whole write. Exchanging the two names replaces the target just
  // as atomically without it; the old text left under the temporary name is
  // then removed, or overwritten by the next write when that fails. A folder
  // at the target is never exchanged: the rename below refuses it.
  struct stat target;
  if (durability == Durability::kNoFlush && ::lstat(path.c_str(), &target) == 0 &&
      !S_ISDIR(target.st_mode) &&
      ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temp.c_str());
    return {};
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) return errno_error();
  return {};
}

Result<std::string> read_text_file(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno_error();
  std::string text;
  struct stat st;
  if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) text.reserve(st.st_size);
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error();
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (!is_valid_utf8(text)) return error(os_error_text(EILSEQ));
  return text;
}

std::optional<std::int64_t> modified_time_ms(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || st.st_mtim.tv_sec < 0) return std::nullopt;
  return timestamp_ms(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

}  // namespace solvane
