#include "store/versions/exclusive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/layout/atomic_write.h"

namespace solvane {
namespace fs = std::filesystem;

int create_file_exclusive(const fs::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  const char* p = text.data();
  std::size_t left = text.size();
  int failure = 0;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) ::unlink(path.c_str());
  return failure;
}

int create_file_atomic(const fs::path& path, std::string_view text) {
  Result<TempFile> temp = write_temp_file(path, text, Durability::kFlush, std::nullopt);
  if (!temp) return EIO;
  // The store's own copy: never readable by others, whatever the note allows.
  ::chmod(temp->path.c_str(), 0600);
  int moved = ::renameat2(AT_FDCWD, temp->path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  int failure = moved == 0 ? 0 : errno;
  if (failure == EINVAL) {
    // A file system without the check: a link only takes a free name.
    failure = ::link(temp->path.c_str(), path.c_str()) == 0 ? 0 : errno;
    ::unlink(temp->path.c_str());
    return failure;
  }
  if (failure != 0) ::unlink(temp->path.c_str());
  return failure;
}

}  // namespace solvane
