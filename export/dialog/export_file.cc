#include "export/dialog/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "store/store_errors.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

// The file a link points to (through every link); the path itself otherwise.
fs::path resolved_target(const fs::path& target) {
  std::error_code ec;
  if (!fs::is_symlink(target, ec)) return target;
  fs::path resolved = fs::weakly_canonical(target, ec);
  return ec ? target : resolved;
}

// Opens a fresh temporary file in `folder`; -1 with errno set on failure.
int open_temporary(const fs::path& folder, fs::path& path) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = folder / (".solvane-export-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1)) + ".tmp");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

Status write_export_file(const fs::path& target, std::string_view bytes) {
  const fs::path final_path = resolved_target(target);
  fs::path folder = final_path.parent_path();
  if (folder.empty()) folder = ".";

  fs::path temporary;
  const int fd = open_temporary(folder, temporary);
  if (fd < 0) return error(os_error_text(errno));

  int e = 0;
  struct stat existing;
  if (::stat(final_path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    if (::fchmod(fd, existing.st_mode & 07777) != 0) e = errno;
  }
  if (!e) e = write_all(fd, bytes);
  if (!e && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && !e) e = errno;
  if (!e && ::rename(temporary.c_str(), final_path.c_str()) != 0) e = errno;
  if (e) {
    ::unlink(temporary.c_str());
    return error(os_error_text(e));
  }
  return {};
}

}  // namespace solvane
