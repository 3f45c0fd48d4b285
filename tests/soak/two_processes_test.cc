// Two processes saving one note at once, as two instances of the application
// on one folder would: each types lines into the text it last got back.
// Every typed line ends in the note or in a conflict copy.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "store/store_commands.h"
#include "tests/soak/soak_options.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

std::string typed_line(char who, int n) { return std::string(1, who) + " typed " + std::to_string(n); }

// A child process that opens the note and types `saves` lines into it; its
// exit status is the number of saves that failed (capped).
pid_t start_typist(char who, const std::string& opened, int saves, int start_pipe) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  char go = 0;
  if (::read(start_pipe, &go, 1) != 1) ::_exit(100);
  std::string page = opened;
  if (!set_sync_base("t1", page).ok()) ::_exit(101);
  int failed = 0;
  for (int k = 0; k < saves; ++k) {
    page += typed_line(who, k) + "\n";
    Result<NoteRecord> saved = write_note_file("t1", page);
    if (!saved.ok()) {
      ++failed;
    } else if (saved->content != page) {
      // Answered with another text: the page shows it and takes it as the
      // common state, as it does for an outside change.
      page = saved->content;
      if (!set_sync_base("t1", page).ok()) ++failed;
    }
  }
  ::_exit(failed > 99 ? 99 : failed);
}

TEST(TwoProcesses, EveryLineTypedInEitherEndsInTheNoteOrAConflictCopy) {
  testing::TempHome home;
  const fs::path notes = home.notes();
  Result<NoteRecord> first = write_note_file("t1", "---\nid: t1\n---\n# Shared\n");
  ASSERT_TRUE(first.ok()) << first.error();

  const int saves = testing::soak_rounds(150);
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t a = start_typist('a', first->content, saves, go[0]);
  const pid_t b = start_typist('b', first->content, saves, go[0]);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_EQ(::write(go[1], "gg", 2), 2);  // both start at once
  ::close(go[1]);
  ::close(go[0]);
  int failed = 0;
  for (pid_t pid : {a, b}) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    failed += WEXITSTATUS(status);
  }

  std::string all;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(notes)) {
    if (entry.path().extension() != ".md") continue;
    ++files;
    all += testing::read_file(entry.path());
  }
  int lost = 0;
  for (char who : {'a', 'b'}) {
    for (int k = 0; k < saves; ++k) {
      if (all.find("\n" + typed_line(who, k) + "\n") == std::string::npos) ++lost;
    }
  }
  std::printf("2 processes, %d saves each (%d failed), %d note files: %d typed lines lost\n", saves,
              failed, files, lost);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace solvane
