#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <chrono>
#include <thread>

#include "store/layout/atomic_write.h"
#include "store/store_commands.h"
#include "store/store_errors.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

std::int64_t birth_ms(const fs::path& path) {
  struct statx sx;
  EXPECT_EQ(statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx), 0);
  EXPECT_TRUE(sx.stx_mask & STATX_BTIME) << "the test folder keeps no birth times";
  return sx.stx_btime.tv_sec * 1000 + sx.stx_btime.tv_nsec / 1'000'000;
}

void set_mtime(const fs::path& path, std::int64_t seconds) {
  timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::int64_t as_ms(unsigned __int128 value) { return static_cast<std::int64_t>(value); }

TEST(NoteStats, AnswersTimesOfLiveArchivedAndDeletedNotes) {
  TempHome home;
  struct Case {
    const char* where;
    fs::path file;
    std::int64_t mtime_s;
  } cases[] = {
      {"live", home.notes() / "Live.md", 1'700'000'000},
      {"archived", home.notes() / "archived" / "Old.md", 1'600'000'000},
      {"recently deleted", home.notes() / ".solvane" / "recently-deleted" / "Gone.md",
       1'500'000'000},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string id = "note-" + std::to_string(n++);
    testing::write_file(c.file, "---\nid: " + id + "\n---\n# " + c.where + "\n");
    set_mtime(c.file, c.mtime_s);
    Result<NoteStats> stats = note_stats(id);
    ASSERT_TRUE(stats.ok()) << c.where << ": " << stats.error();
    EXPECT_EQ(as_ms(stats->updated_at), c.mtime_s * 1000) << c.where;
    EXPECT_EQ(as_ms(stats->created_at), birth_ms(c.file)) << c.where;
  }
}

TEST(NoteStats, CreationTimeSurvivesSaves) {
  TempHome home;
  ASSERT_TRUE(write_note_file("steady", "---\nid: steady\n---\n# Steady\n").ok());
  std::int64_t created = as_ms(note_stats("steady")->created_at);
  EXPECT_GT(created, 0);
  for (int save = 1; save <= 5; ++save) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    std::string text = "---\nid: steady\n---\n# Steady\n\nsave " + std::to_string(save) + "\n";
    ASSERT_TRUE(write_note_file("steady", text).ok());
    EXPECT_EQ(as_ms(note_stats("steady")->created_at), created) << "after save " << save;
  }
  // The file itself was replaced: its own birth time is later.
  EXPECT_GT(birth_ms(home.notes() / "Steady.md"), created);
}

TEST(NoteStats, CreationTimeSurvivesRenamingSaves) {
  TempHome home;
  // A file another program made, first saved under the title it gets.
  const fs::path made = home.notes() / "made elsewhere.md";
  testing::write_file(made, "---\nid: moved\n---\n");
  ASSERT_EQ(setxattr(made.c_str(), kCreatedAttribute, "86400000", 8, 0), 0);
  ASSERT_TRUE(write_note_file("moved", "---\nid: moved\n---\n# Titled\n").ok());
  ASSERT_FALSE(fs::exists(made));
  EXPECT_EQ(as_ms(note_stats("moved")->created_at), 86'400'000);
  // And on through a change of title.
  ASSERT_TRUE(write_note_file("moved", "---\nid: moved\n---\n# Retitled\n").ok());
  ASSERT_TRUE(fs::exists(home.notes() / "Retitled.md"));
  EXPECT_EQ(as_ms(note_stats("moved")->created_at), 86'400'000);
}

TEST(NoteStats, ReadsTheCreationAttributeAndClampsTimesBeforeTheEpoch) {
  TempHome home;
  fs::path file = home.notes() / "Early.md";
  testing::write_file(file, "---\nid: early\n---\nEarly\n");
  std::string created = "86400000";
  ASSERT_EQ(setxattr(file.c_str(), kCreatedAttribute, created.data(), created.size(), 0), 0);
  set_mtime(file, -3600);
  Result<NoteStats> stats = note_stats("early");
  ASSERT_TRUE(stats.ok());
  EXPECT_EQ(as_ms(stats->created_at), 86'400'000);
  EXPECT_EQ(as_ms(stats->updated_at), 0);

  // A damaged attribute falls back to the birth time.
  ASSERT_EQ(setxattr(file.c_str(), kCreatedAttribute, "12x", 3, 0), 0);
  EXPECT_EQ(as_ms(note_stats("early")->created_at), birth_ms(file));
}

TEST(NoteStats, MissingNoteIsNotFound) {
  TempHome home;
  EXPECT_EQ(note_stats("nobody").error(), kNoteNotFound);  // no notes folder
  testing::write_file(home.notes() / "Other.md", "---\nid: other\n---\nOther\n");
  EXPECT_EQ(note_stats("nobody").error(), kNoteNotFound);
  EXPECT_EQ(note_stats("").error(), kNoteNotFound);
}

}  // namespace
}  // namespace solvane
