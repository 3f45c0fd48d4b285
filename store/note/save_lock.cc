#include "store/note/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include <chrono>
#include <system_error>
#include <thread>

#include "store/layout/notes_layout.h"

namespace solvane {

namespace {

constexpr std::string_view kSaveLockName = "save.lock";
constexpr std::chrono::seconds kLongestWait{3};
constexpr std::chrono::milliseconds kRetryEvery{2};

}  // namespace

FolderSaveLock::FolderSaveLock(const std::filesystem::path& notes) {
  const std::filesystem::path folder = meta_folder(notes);
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path path = folder / std::string(kSaveLockName);
  *m_file.out() = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  struct stat st;
  if (m_file.get() < 0 || ::fstat(m_file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    m_file.reset();
    return;
  }
  const auto until = std::chrono::steady_clock::now() + kLongestWait;
  while (::flock(m_file.get(), LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until) {
      m_file.reset();
      return;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
  m_held = true;
}

}  // namespace solvane
