#include "store/note/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "store/layout/file_descriptor.h"
#include "store/layout/machine_state.h"
#include "store/layout/notes_layout.h"

namespace solvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSaveLockName = "save.lock";
constexpr std::chrono::seconds kLongestWait{3};
// A busy lock is tried again after a pause that doubles up to the longest:
// a short hold is noticed at once, a long one costs few wake-ups.
constexpr std::chrono::milliseconds kFirstPause{1};
constexpr std::chrono::milliseconds kLongestPause{16};

// The process's open lock file: one at a time, as the store has one folder.
struct LockFile {
  fs::path path;
  FileDescriptor fd;
  pid_t owner = 0;  // the process that opened it
  dev_t device = 0;
  ino_t inode = 0;
};

std::mutex& turn_mutex() {
  static std::mutex mutex;
  return mutex;
}

LockFile& lock_file() {
  static LockFile file;
  return file;
}

// Whether the entry at the lock file's path is still the file open.
bool still_at_path(const LockFile& file) {
  struct stat st;
  return ::lstat(file.path.c_str(), &st) == 0 && st.st_dev == file.device &&
         st.st_ino == file.inode;
}

// Makes `file` the open lock file at `path`, opening it unless it already
// is; false when it cannot be opened as a regular file.
bool open_lock_file(LockFile& file, const fs::path& path) {
  if (file.fd.get() >= 0 && file.owner == ::getpid() && file.path == path && still_at_path(file)) {
    return true;
  }
  // A forked child's copy shares the parent's lock: closed, never unlocked.
  file.fd.reset();
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  file.path = path;
  *file.fd.out() = fd.release();
  file.owner = ::getpid();
  file.device = st.st_dev;
  file.inode = st.st_ino;
  return true;
}

}  // namespace

FolderSaveLock::FolderSaveLock(const fs::path& notes) : m_turn(turn_mutex()) {
  const fs::path path = machine_state_folder(notes) / std::string(kSaveLockName);
  LockFile& file = lock_file();
  const auto until = std::chrono::steady_clock::now() + kLongestWait;
  std::chrono::milliseconds pause = kFirstPause;
  for (;;) {
    if (!open_lock_file(file, path)) return;
    if (::flock(file.fd.get(), LOCK_EX | LOCK_NB) == 0) {
      if (still_at_path(file)) {
        m_fd = file.fd.get();
        return;
      }
      // Removed or replaced while this process waited: the file at the path
      // now is the one to lock.
      ::flock(file.fd.get(), LOCK_UN);
      file.fd.reset();
    } else if (errno == EINTR) {
      continue;
    } else if (errno != EWOULDBLOCK) {
      file.fd.reset();
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return;
    if (file.fd.get() < 0) continue;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, until - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

FolderSaveLock::~FolderSaveLock() {
  if (m_fd >= 0) ::flock(m_fd, LOCK_UN);
}

}  // namespace solvane
