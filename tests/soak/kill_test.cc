// solvane-invoke write_note_file killed with SIGKILL at random moments: the
// note file always holds a whole text (the one before or the one sent), and
// the temporary files a killed write leaves are never notes and go at the
// next start-up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "store/layout/atomic_write.h"
#include "store/layout/notes_layout.h"
#include "tests/soak/soak_options.h"
#include "tests/support/invoke_run.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::size_t kNoteBytes = 50 * 1024;

// A 50 KB note of round `round`; every fourth round changes its title, so
// that killed renaming saves are among the rounds.
std::string note_text(int round) {
  std::string text = "---\nid: k1\n---\n# Kill " + std::string(round % 8 < 4 ? "A" : "B") +
                     "\nround " + std::to_string(round) + "\n";
  for (int line = 0; text.size() < kNoteBytes; ++line) {
    text += "line " + std::to_string(line) + " of round " + std::to_string(round) +
            " with some filler text\n";
  }
  return text;
}

// The texts of every visible note file, by name; hidden names apart.
std::map<std::string, std::string> note_files(const fs::path& notes, std::size_t& hidden) {
  std::map<std::string, std::string> files;
  hidden = 0;
  for (const auto& entry : fs::directory_iterator(notes)) {
    const std::string name = entry.path().filename();
    if (!entry.is_regular_file()) continue;
    if (name.starts_with('.')) {
      ++hidden;
      EXPECT_TRUE(is_temp_file_name(name)) << name;
      continue;
    }
    files[name] = testing::read_file(entry.path());
  }
  return files;
}

void age(const fs::path& path) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

TEST(KillSoak, AKilledSaveLeavesTheOldOrTheNewTextAndNoNoteOfItsTemporaryFiles) {
  testing::TempHome home;
  const fs::path notes = home.notes();
  ASSERT_TRUE(testing::run_invoke({"write_note_file", "-"},
                                  json{{"id", "k1"}, {"content", note_text(0)}}.dump())
                  .out.starts_with("{\"ok\":true"));

  // How long one whole save takes here; kills fall anywhere within it.
  const auto started = std::chrono::steady_clock::now();
  testing::run_invoke({"write_note_file", "-"}, json{{"id", "k1"}, {"content", note_text(1)}}.dump());
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(0, whole.count() * 5 / 4);
  const int rounds = testing::soak_rounds(200);
  std::set<std::string> known = {note_text(1)};
  int killed = 0;
  std::size_t most_hidden = 0;
  // Whole saves after which two files carried the note's id.
  int left_two = 0;
  for (int round = 2; round < rounds + 2; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    const std::string sent = note_text(round);
    const pid_t pid =
        testing::start_invoke({"write_note_file", "-"}, json{{"id", "k1"}, {"content", sent}}.dump());
    ASSERT_GT(pid, 0);
    // The random moment itself is what this test is about.
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const bool was_killed = WIFSIGNALED(status);
    if (was_killed) ++killed;

    std::size_t hidden = 0;
    const auto files = note_files(notes, hidden);
    most_hidden = std::max(most_hidden, hidden);
    ASSERT_FALSE(files.empty());
    // Each killed write leaves at most one (start-up removes them).
    ASSERT_LE(hidden, static_cast<std::size_t>(killed)) << "temporary files pile up";
    std::set<std::string> now;
    int carriers = 0;
    for (const auto& [name, text] : files) {
      // A save never takes a counter for its own leftover.
      if (name.find(" (conflict)") == std::string::npos) {
        EXPECT_EQ(name.find(" 2.md"), std::string::npos) << name;
      }
      // A save after a killed one may find the sync-base copy behind the
      // note and keep the text it was sent in a conflict copy.
      if (!text.starts_with("---\nid: k1\n")) {
        ASSERT_NE(name.find(" (conflict)"), std::string::npos) << name;
        continue;
      }
      ASSERT_TRUE(text == sent || known.count(text) != 0)
          << name << " holds " << text.size() << " bytes: " << text.substr(0, 60);
      now.insert(text);
      ++carriers;
    }
    if (!was_killed && carriers > 1) ++left_two;
    known = std::move(now);
  }
  std::printf("%d of %d saves killed (seed %u), at most %zu temporary files at once, %d whole "
              "saves left two files with the note's id\n",
              killed, rounds, seed, most_hidden, left_two);
  EXPECT_EQ(left_two, 0);

  // Start-up: the leftovers of killed writes (once old enough) are removed,
  // and no temporary file is ever listed as a note.
  std::size_t hidden = 0;
  note_files(notes, hidden);
  for (const auto& entry : fs::directory_iterator(notes)) age(entry.path());
  for (const auto& entry : fs::directory_iterator(sync_base_folder(notes))) age(entry.path());
  const testing::InvokeRun start = testing::run_invoke({"initialize_notes_store"});
  const json snapshot = json::parse(start.out);
  ASSERT_TRUE(snapshot["ok"].get<bool>()) << start.out;
  int listed = 0;
  for (const json& record : snapshot["value"]["notes"]) {
    const std::string content = record["content"].get<std::string>();
    if (record["id"] == "k1") {
      ++listed;
      EXPECT_TRUE(known.count(content) != 0);
    } else {
      EXPECT_NE(content.find("\nconflict_of: k1\n"), std::string::npos) << record["id"];
    }
  }
  EXPECT_EQ(listed, 1);
  for (const fs::path& folder : {notes, sync_base_folder(notes)}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_FALSE(is_temp_file_name(entry.path().filename().native())) << entry.path();
    }
  }
}

}  // namespace
}  // namespace solvane
