#include "shell/app/update_install.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace solvane {
namespace {

constexpr const char* kInstallerName = "solvane-installer";
constexpr int kBusyRetries = 20;

std::string errno_text(int e) { return std::strerror(e); }

std::filesystem::path private_base() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  if (runtime != nullptr && runtime[0] == '/' && std::filesystem::is_directory(runtime, ec)) {
    return runtime;
  }
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : tmp;
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return error(errno_text(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (::fsync(fd) != 0) return error(errno_text(errno));
  return {};
}

}  // namespace

Result<std::filesystem::path> write_private_installer(std::string_view bytes) {
  std::string folder = (private_base() / "solvane-update-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return error(errno_text(errno));
  std::filesystem::path path = std::filesystem::path(folder) / kInstallerName;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) {
    Error e = error(errno_text(errno));
    ::rmdir(folder.c_str());
    return e;
  }
  Status written = write_all(fd, bytes);
  if (::close(fd) != 0 && written.ok()) written = error(errno_text(errno));
  if (!written.ok()) {
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    return std::move(written).take_error();
  }
  return path;
}

Status start_detached(const std::filesystem::path& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // nothing of ours leaks
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  int rc = 0;
  // A descriptor of the new file inherited by a child that another thread is
  // just forking makes exec fail with ETXTBSY for a moment.
  for (int attempt = 0; attempt < kBusyRetries; ++attempt) {
    rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    if (rc != ETXTBSY) break;
    ::usleep(50 * 1000);
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return error(errno_text(rc));
  return {};
}

Status install_package(std::string_view verified_bytes) {
  Result<std::filesystem::path> installer = write_private_installer(verified_bytes);
  if (!installer.ok()) return std::move(installer).take_error();
  std::vector<std::string> args;
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) args.push_back(self.string());
  return start_detached(*installer, args);
}

}  // namespace solvane
