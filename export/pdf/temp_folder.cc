#include "export/pdf/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "export/pdf/pdf_errors.h"
#include "store/store_errors.h"
#include "store/layout/file_descriptor.h"

namespace solvane {
namespace {

std::filesystem::path folder_path() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return std::filesystem::path(runtime) / "solvane";
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path base = tmp && *tmp == '/' ? tmp : "/tmp";
  return base / ("solvane-" + std::to_string(::geteuid()));
}

struct OpenFolder {
  std::filesystem::path path;
  int fd;
};

// Creates or opens the folder and checks it through the open descriptor, so
// the folder checked is the folder used.
Result<OpenFolder> open_private_folder() {
  const std::filesystem::path path = folder_path();
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return error(os_error_text(errno));
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int open_errno = errno;
    struct stat link{};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return error(error_text(kTempFolderIsLink, path.string()));
    }
    return error(os_error_text(open_errno));
  }
  FileDescriptor folder(fd);
  struct stat info{};
  if (::fstat(fd, &info) != 0) return error(os_error_text(errno));
  if (info.st_uid != ::geteuid()) return error(error_text(kTempFolderNotOwned, path.string()));
  if ((info.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
    return error(os_error_text(errno));
  }
  return OpenFolder{path, folder.release()};
}

}  // namespace

Result<std::filesystem::path> private_temp_folder() {
  auto folder = open_private_folder();
  if (!folder.ok()) return std::move(folder).take_error();
  ::close(folder->fd);
  return folder->path;
}

Result<std::filesystem::path> write_private_temp_file(std::string_view name,
                                                       std::string_view bytes) {
  const std::string file_name(name);
  if (file_name.empty() || file_name == "." || file_name == ".." ||
      file_name.find('/') != std::string::npos || file_name.find('\0') != std::string::npos) {
    return error(os_error_text(EINVAL));
  }
  auto opened = open_private_folder();
  if (!opened.ok()) return std::move(opened).take_error();
  FileDescriptor folder(opened->fd);

  // O_NONBLOCK: a FIFO in the way answers at once instead of waiting.
  FileDescriptor file(::openat(folder.get(), file_name.c_str(),
                   O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600));
  if (file.get() < 0) return error(os_error_text(errno));
  struct stat info{};
  if (::fstat(file.get(), &info) != 0) return error(os_error_text(errno));
  if (!S_ISREG(info.st_mode)) return error(os_error_text(EINVAL));
  if (::ftruncate(file.get(), 0) != 0) return error(os_error_text(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return error(os_error_text(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  if (int e = file.close()) return error(os_error_text(e));
  return opened->path / file_name;
}

}  // namespace solvane
