// The notes folder on a small file system that is full: a save answers a
// clear error and keeps the note's old text; start-up still shows the notes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/invoke_run.h"
#include "tests/support/temp_home.h"

extern char** environ;

namespace solvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

int run_program(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A tmpfs of `size` mounted at `where` while it lives.
class SmallDisk {
 public:
  SmallDisk(const fs::path& where, const std::string& size) : m_where(where) {
    fs::create_directories(where);
    m_mounted = run_program({"mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", where}) == 0;
  }
  ~SmallDisk() {
    if (m_mounted) run_program({"umount", "-l", m_where});
  }
  bool mounted() const { return m_mounted; }

 private:
  fs::path m_where;
  bool m_mounted = false;
};

// Fills the file system of `folder` until a write fails with ENOSPC.
void fill(const fs::path& folder) {
  const std::string block(64 * 1024, 'f');
  for (int n = 0;; ++n) {
    FILE* file = std::fopen((folder / ("filler" + std::to_string(n))).c_str(), "w");
    if (file == nullptr) return;
    const bool full = std::fwrite(block.data(), 1, block.size(), file) != block.size();
    const bool closed = std::fclose(file) == 0;
    if (full || !closed) return;
  }
}

TEST(FullDisk, ASaveFailsClearlyAndKeepsTheOldTextAndStartUpShowsTheNotes) {
  testing::TempHome home;
  SmallDisk disk(home.notes(), "512k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is refused here (needs root)";

  const std::string old_text = "---\nid: f1\n---\n# Full\nold text\n";
  auto save = [](const std::string& text) {
    return json::parse(testing::run_invoke({"write_note_file", "-"},
                                           json{{"id", "f1"}, {"content", text}}.dump())
                           .out);
  };
  ASSERT_TRUE(save(old_text)["ok"].get<bool>());
  fill(home.notes());

  std::string bigger = "---\nid: f1\n---\n# Full\n";
  while (bigger.size() < 100 * 1024) bigger += "a new line that needs room on the disk\n";
  const json failed = save(bigger);
  EXPECT_FALSE(failed["ok"].get<bool>());
  EXPECT_EQ(failed["error"], "Could not write note file: No space left on device");
  EXPECT_EQ(testing::read_file(home.notes() / "Full.md"), old_text);
  for (const auto& entry : fs::directory_iterator(home.notes())) {
    EXPECT_FALSE(entry.path().filename().native().ends_with(".tmp")) << entry.path();
  }

  const json started = json::parse(testing::run_invoke({"initialize_notes_store"}).out);
  ASSERT_TRUE(started["ok"].get<bool>()) << started.dump();
  ASSERT_EQ(started["value"]["notes"].size(), 1u);
  EXPECT_EQ(started["value"]["notes"][0]["content"], old_text);
}

}  // namespace
}  // namespace solvane
