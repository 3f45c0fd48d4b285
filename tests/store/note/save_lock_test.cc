#include "store/note/save_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "store/layout/machine_state.h"
#include "store/layout/notes_layout.h"
#include "store/store_commands.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

// Long enough for a lock taken without waiting to show before the release.
constexpr std::chrono::milliseconds kHold{50};

class SaveLockTest : public ::testing::Test {
 protected:
  testing::TempHome m_home;
  fs::path m_notes = m_home.notes();
  fs::path m_lock = machine_state_folder(m_notes) / "save.lock";
};

// Another program holds the file at the lock's path and lets go after kHold;
// `released` is set just before it does.
std::thread hold_lock_file(const fs::path& path, std::atomic<bool>& released,
                           std::promise<void>& holding) {
  return std::thread([&, path] {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    holding.set_value();
    std::this_thread::sleep_for(kHold);
    released = true;
    ::flock(fd, LOCK_UN);
    ::close(fd);
  });
}

TEST_F(SaveLockTest, WaitsForWhoeverHoldsTheFileAtTheLocksPath) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> since_last_save;
  };
  const std::vector<Case> cases = {
      {"unchanged", [](const fs::path&) {}},
      {"removed", [](const fs::path& lock) { fs::remove(lock); }},
      {"replaced",
       [](const fs::path& lock) {
         testing::write_file(lock.parent_path() / "other", "");
         fs::rename(lock.parent_path() / "other", lock);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { ASSERT_TRUE(FolderSaveLock(m_notes).held()); }
    c.since_last_save(m_lock);
    std::atomic<bool> released = false;
    std::promise<void> holding;
    std::thread holder = hold_lock_file(m_lock, released, holding);
    holding.get_future().wait();
    {
      FolderSaveLock lock(m_notes);
      EXPECT_TRUE(lock.held());
      EXPECT_TRUE(released);
    }
    holder.join();
  }
}

TEST_F(SaveLockTest, AForkedChildTakesTurnsWithItsParent) {
  { ASSERT_TRUE(FolderSaveLock(m_notes).held()); }
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      FolderSaveLock lock(m_notes);
      if (!lock.held() || ::write(pipe_fds[1], "h", 1) != 1) ::_exit(1);
      std::this_thread::sleep_for(kHold);
      if (::write(pipe_fds[1], "u", 1) != 1) ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  char byte = 0;
  ASSERT_EQ(::read(pipe_fds[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'h');
  {
    FolderSaveLock lock(m_notes);
    EXPECT_TRUE(lock.held());
    // The child said it lets go before it did.
    ASSERT_EQ(::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK), 0);
    EXPECT_EQ(::read(pipe_fds[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'u');
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(pipe_fds[0]);
}

TEST_F(SaveLockTest, ASaveGoesOnWhenTheLockIsNeverLetGo) {
  fs::create_directories(m_lock.parent_path());
  const int fd = ::open(m_lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  Result<NoteRecord> saved = write_note_file("held", "---\nid: held\n---\n# Held\n");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(testing::read_file(m_notes / "Held.md"), "---\nid: held\n---\n# Held\n");
  ::close(fd);
}

}  // namespace
}  // namespace solvane
