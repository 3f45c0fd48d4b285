#include "shell/app/one_instance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>
#include <utility>

#include "shell/config/app_config.h"
#include "store/layout/machine_state.h"
#include "store/layout/notes_layout.h"

namespace solvane {
namespace {

std::filesystem::path account_home() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? std::filesystem::path(entry->pw_dir)
                                                      : std::filesystem::path();
}

}  // namespace

std::string application_id_for(const std::filesystem::path& notes) {
  const std::filesystem::path home = account_home();
  if (!home.empty() && normal_folder_path(notes) == normal_folder_path(home / "Documents" / "Solvane")) {
    return std::string(kAppIdentifier);
  }
  return std::string(kAppIdentifier) + "._" + notes_folder_key(notes);
}

Result<std::optional<FolderLock>> FolderLock::take(const std::filesystem::path& notes) {
  const std::filesystem::path meta = machine_state_folder(notes);
  std::error_code failed;
  std::filesystem::create_directories(meta, failed);
  if (failed) return std::optional<FolderLock>();
  const std::filesystem::path path = meta / "instance.lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::optional<FolderLock>();
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int cause = errno;
    ::close(fd);
    if (cause == EWOULDBLOCK) return error("Solvane is already running with the notes folder " + notes.string());
    return std::optional<FolderLock>();
  }
  return std::optional<FolderLock>(FolderLock(fd));
}

FolderLock::FolderLock(FolderLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (m_fd >= 0) ::close(m_fd);
}

}  // namespace solvane
