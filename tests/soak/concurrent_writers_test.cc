// Saves while other programs write the same note: one appends a line every
// few milliseconds, another rewrites the note by rename as `sed -i` does.
// Every appended line ends in the note or in a conflict copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "store/store_commands.h"
#include "tests/soak/soak_options.h"
#include "tests/support/temp_home.h"

extern char** environ;

namespace solvane {
namespace {

namespace fs = std::filesystem;

// Lets the test stop a writer child and learn which of its writes were done.
struct Writer {
  pid_t pid = -1;
  int done_pipe = -1;  // the child writes the number of each finished line
};

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The outside programs take the lock at `lock_path` around each write, so
// that they never lose each other's lines; the store does not take it. Each
// opens the lock for itself: holders of one shared open file would not
// exclude each other.
Writer start_writer(const fs::path& lock_path, const std::function<bool(int)>& write_one,
                    int every_ms) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) ::_exit(1);
    for (int n = 0;; ++n) {
      ::flock(lock, LOCK_EX);
      const bool done = write_one(n);
      ::flock(lock, LOCK_UN);
      if (done) {
        if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(1);
      }
      pause_ms(every_ms);  // the pace of the other program
    }
  }
  ::close(fds[1]);
  return Writer{pid, fds[0]};
}

// Stops the writer; the numbers of the lines it finished.
std::vector<int> stop_writer(Writer& writer) {
  ::kill(writer.pid, SIGTERM);
  ::waitpid(writer.pid, nullptr, 0);
  std::vector<int> done;
  int n;
  while (::read(writer.done_pipe, &n, sizeof n) == sizeof n) done.push_back(n);
  ::close(writer.done_pipe);
  return done;
}

int run_sed(const std::string& expression, const fs::path& file) {
  std::vector<std::string> args = {"sed", "-i", "-e", expression, file.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "sed", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string all_note_text(const fs::path& notes, int& conflict_copies) {
  std::string all;
  conflict_copies = 0;
  for (const auto& entry : fs::directory_iterator(notes)) {
    if (entry.path().extension() != ".md" || !entry.is_regular_file()) continue;
    if (entry.path().filename().native().find(" (conflict)") != std::string::npos) ++conflict_copies;
    all += testing::read_file(entry.path());
  }
  return all;
}

// A short run in the test command; tests/soak/run runs it longer.
TEST(ConcurrentWriters, EveryAppendedLineEndsInTheNoteOrAConflictCopy) {
  testing::TempHome home;
  const fs::path notes = home.notes();
  Result<NoteRecord> first = write_note_file("c1", "---\nid: c1\n---\n# Shared\nrewrite 0\n");
  ASSERT_TRUE(first.ok()) << first.error();
  const fs::path note = notes / "Shared.md";
  const fs::path lock = home.home() / "writers.lock";

  Writer appender = start_writer(
      lock,
      [&](int n) {
        bool done = false;
        const int fd = ::open(note.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
          const std::string line = "append " + std::to_string(n) + "\n";
          done = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
          ::close(fd);
        }
        return done;
      },
      4);
  Writer rewriter = start_writer(
      lock,
      [&](int n) {
        return run_sed("s/^rewrite [0-9]*$/rewrite " + std::to_string(n + 1) + "/", note) == 0;
      },
      25);
  ASSERT_GT(appender.pid, 0);
  ASSERT_GT(rewriter.pid, 0);

  // The page: each save sends the text it last got back plus one typed line.
  const int saves = testing::soak_rounds(300);
  std::string page = first->content;
  int failed = 0;
  for (int k = 0; k < saves; ++k) {
    page += "typed " + std::to_string(k) + "\n";
    Result<NoteRecord> saved = write_note_file("c1", page);
    if (saved.ok()) {
      page = saved->content;
    } else {
      ++failed;
    }
  }
  const std::vector<int> appended = stop_writer(appender);
  const std::vector<int> rewritten = stop_writer(rewriter);

  int conflict_copies = 0;
  const std::string all = all_note_text(notes, conflict_copies);
  int lost = 0;
  for (int n : appended) {
    if (all.find("\nappend " + std::to_string(n) + "\n") == std::string::npos) {
      ++lost;
      if (std::getenv("SOLVANE_SOAK_VERBOSE")) std::printf("lost: append %d\n", n);
    }
  }
  std::printf("%d saves (%d failed), %zu lines appended, %zu rewrites by rename, %d conflict "
              "copies: %d appended lines lost\n",
              saves, failed, appended.size(), rewritten.size(), conflict_copies, lost);
  if (std::getenv("SOLVANE_SOAK_VERBOSE")) {
    std::string cmd = "cp -r " + notes.string() + " /tmp/soak-notes-dump";
    (void)std::system(cmd.c_str());
  }
  EXPECT_GT(appended.size(), 0u);
  EXPECT_GT(rewritten.size(), 0u);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace solvane
