#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/clock.h"
#include "store/layout/notes_layout.h"
#include "store/lifecycle/moved_notes.h"
#include "store/store_commands.h"
#include "tests/store/lifecycle/lifecycle_test_util.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {
namespace fs = std::filesystem;
using testing::names_in;
using testing::note_text;
using testing::read_file;
using testing::set_mtime;
using testing::write_file;

constexpr std::int64_t kT = 1715000000000;
const std::string kTs = std::to_string(kT);

class ArchiveCommands : public ::testing::Test {
 protected:
  void SetUp() override { set_clock_for_testing([] { return kT; }); }
  void TearDown() override { set_clock_for_testing({}); }

  fs::path notes() const { return m_home.notes(); }

  testing::TempHome m_home;
};

struct MoveCase {
  const char* name;
  Result<MoveResult> (*move)(const std::string&);
  fs::path (*target)(const fs::path&);
};

const MoveCase kMoves[] = {
    {"archive", archive_note_file, archived_folder},
    {"delete", delete_note_file, recently_deleted_folder},
};

TEST_F(ArchiveCommands, MovesNameTheFileAfterTheTimeAndNeverReplace) {
  for (const auto& c : kMoves) {
    SCOPED_TRACE(c.name);
    const fs::path target = c.target(notes());
    std::vector<std::string> texts;
    for (int i = 1; i <= 3; ++i) {
      // Each note in turn is stored as Plan.md and moved within one millisecond.
      const std::string id = std::string(c.name) + "-" + std::to_string(i);
      texts.push_back(note_text(id, "# Plan " + std::to_string(i) + "\n"));
      write_file(notes() / "Plan.md", texts.back());
      // A name taken by an entry that no existence test sees (a dangling link).
      if (i == 3) fs::create_symlink("nowhere.md", target / (kTs + "-Plan-3.md"));
      auto moved = c.move(id);
      ASSERT_TRUE(moved.ok()) << moved.error();
      ASSERT_TRUE(moved->moved);
      EXPECT_EQ(moved->note->id, id);
      EXPECT_EQ(moved->note->updated_at, kTs);
      EXPECT_EQ(moved->note->content, texts.back());
      EXPECT_FALSE(fs::exists(notes() / "Plan.md"));
    }
    EXPECT_EQ(read_file(target / (kTs + "-Plan.md")), texts[0]);
    EXPECT_EQ(read_file(target / (kTs + "-Plan-2.md")), texts[1]);
    EXPECT_EQ(read_file(target / (kTs + "-Plan-4.md")), texts[2]);
    EXPECT_TRUE(fs::is_symlink(target / (kTs + "-Plan-3.md")));
  }
}

TEST_F(ArchiveCommands, LongNamesMoveOutAndBack) {
  // A 240-byte stem (of three-byte characters too): the moved name is cut to
  // fit, whole characters only.
  std::string wide;
  while (wide.size() + 3 <= 240) wide += "\u6f22";
  for (const std::string& stem : {std::string(240, 'l'), wide}) {
    write_file(notes() / (stem + ".md"), note_text("long", " \nbody\n"));
    auto archived = archive_note_file("long");
    ASSERT_TRUE(archived.ok()) << archived.error();
    ASSERT_TRUE(archived->moved);
    ASSERT_TRUE(restore_archived_note("long").ok());
    auto deleted = delete_note_file("long");
    ASSERT_TRUE(deleted.ok()) << deleted.error();
    ASSERT_TRUE(deleted->moved);
    auto restored = restore_deleted_note("long");
    ASSERT_TRUE(restored.ok()) << restored.error();
    EXPECT_EQ(restored->content, note_text("long", " \nbody\n"));
    for (const auto& entry : fs::directory_iterator(notes())) {
      if (entry.is_regular_file()) fs::remove(entry.path());
    }
  }
}

TEST_F(ArchiveCommands, AStemThatIsNotUtf8BecomesNote) {
  write_file(notes() / "bad\xff.md", note_text("n1", "body\n"));
  auto moved = archive_note_file("n1");
  ASSERT_TRUE(moved.ok()) << moved.error();
  EXPECT_TRUE(fs::exists(archived_folder(notes()) / (kTs + "-note.md")));
}

TEST_F(ArchiveCommands, AnUnknownIdMovesNothingAndCreatesNoFolder) {
  write_file(notes() / "archived" / "1-Old.md", note_text("old", "x\n"));
  for (const auto& c : kMoves) {
    for (const char* id : {"missing", "old"}) {
      auto moved = c.move(id);
      ASSERT_TRUE(moved.ok()) << moved.error();
      EXPECT_FALSE(moved->moved);
      EXPECT_FALSE(moved->note.has_value());
    }
  }
  EXPECT_FALSE(fs::exists(notes() / ".solvane"));
  EXPECT_EQ(names_in(notes()), std::set<std::string>{"archived"});
}

TEST_F(ArchiveCommands, AMoveThatCannotCreateItsFolderFails) {
  write_file(notes() / "Plan.md", note_text("n1", "# Plan\n"));
  write_file(notes() / "archived", "a file where a folder must go");
  write_file(notes() / ".solvane", "a file where a folder must go");
  auto archived = archive_note_file("n1");
  ASSERT_FALSE(archived.ok());
  EXPECT_EQ(archived.error().rfind("Could not create archived folder: ", 0), 0u);
  auto deleted = delete_note_file("n1");
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error().rfind("Could not create recently deleted folder: ", 0), 0u);
  EXPECT_TRUE(fs::exists(notes() / "Plan.md"));
}

TEST_F(ArchiveCommands, RestoresNameTheNoteAfterItsTitle) {
  const fs::path archived = archived_folder(notes());
  write_file(archived / "1-Old.md", note_text("a1", "# Launch notes\n"));
  write_file(archived / "2-Other.md", note_text("a2", "# Launch notes\n"));
  set_mtime(archived / "1-Old.md", 1000);
  auto first = restore_archived_note("a1");
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first->updated_at, "1000000");  // the file keeps its own time
  auto second = restore_archived_note("a2");
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(names_in(notes()), (std::set<std::string>{"Launch notes.md", "Launch notes 2.md", "archived"}));
  EXPECT_TRUE(names_in(archived).empty());
}

TEST_F(ArchiveCommands, ARestoreWithoutTitleFallsBackToTheOldName) {
  const fs::path deleted = recently_deleted_folder(notes());
  const struct {
    std::string file;
    std::string id;
    std::string restored;
  } cases[] = {
      {kTs + "-Plan.md", "d1", "Plan.md"},
      {"Plan.md", "d2", "Untitled.md"},
      {"12-a-b.md", "d3", "a-b.md"},
  };
  for (const auto& c : cases) {
    write_file(deleted / c.file, note_text(c.id, "\n"));
    auto restored = restore_deleted_note(c.id);
    ASSERT_TRUE(restored.ok()) << restored.error();
    EXPECT_TRUE(fs::exists(notes() / c.restored)) << c.file;
  }
}

TEST_F(ArchiveCommands, RestoresAndPermanentDeleteAnswerNotFound) {
  write_file(archived_folder(notes()) / "1-A.md", note_text("archived-only", "x\n"));
  write_file(notes() / "Live.md", note_text("live", "x\n"));
  EXPECT_EQ(restore_archived_note("live").error(), "Archived note could not be found");
  EXPECT_EQ(restore_deleted_note("archived-only").error(), "Deleted note could not be found");
  EXPECT_EQ(permanently_delete_deleted_note("archived-only").error(), "Deleted note could not be found");
  EXPECT_EQ(permanently_delete_deleted_note("live").error(), "Deleted note could not be found");
  EXPECT_TRUE(fs::exists(archived_folder(notes()) / "1-A.md"));
  EXPECT_TRUE(fs::exists(notes() / "Live.md"));
}

TEST_F(ArchiveCommands, PermanentDeleteRemovesOnlyTheDeletedFile) {
  const fs::path deleted = recently_deleted_folder(notes());
  write_file(deleted / (kTs + "-A.md"), note_text("d1", "x\n"));
  write_file(deleted / (kTs + "-B.md"), note_text("d2", "x\n"));
  ASSERT_TRUE(permanently_delete_deleted_note("d1").ok());
  EXPECT_EQ(names_in(deleted), std::set<std::string>{kTs + "-B.md"});
}

TEST_F(ArchiveCommands, ARestoreOfAnUnreadableFileFails) {
  write_file(recently_deleted_folder(notes()) / "1-Bad.md", "---\nid: bad\n---\n\xff\n");
  auto restored = restore_deleted_note("bad");
  ASSERT_FALSE(restored.ok());
  EXPECT_EQ(restored.error().rfind("Could not read deleted note: ", 0), 0u) << restored.error();
  EXPECT_TRUE(fs::exists(recently_deleted_folder(notes()) / "1-Bad.md"));
}

TEST(MovedNoteTimestamp, ComesFromTheNameElseFromTheFile) {
  testing::TempHome home;
  const fs::path folder = home.notes();
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {"1715000000000-Plan.md", "1715000000000"},
      {"+12-Plan.md", "12"},
      {"42.md", "42"},
      {"Plan.md", "5000"},
      {"-Plan.md", "5000"},
      {"12x-Plan.md", "5000"},
  };
  for (const auto& c : cases) {
    write_file(folder / c.name, "x");
    set_mtime(folder / c.name, 5);
    EXPECT_EQ(stem_number_text(moved_note_timestamp(folder / c.name)), c.expected) << c.name;
  }
  EXPECT_EQ(stem_number_text(moved_note_timestamp(folder / "missing.md")), "0");
}

TEST(RestoredFileStem, TakesTheNameAfterTheTime) {
  const struct {
    std::string stem;
    std::optional<std::string> expected;
  } cases[] = {
      {"1715000000000-Plan", "Plan"},
      {"1-Plan-2", "Plan-2"},
      {"1- .Plan. ", "Plan"},
      {"1-...", std::nullopt},
      {"Plan", std::nullopt},
      {"x-Plan", std::nullopt},
      {"1715000000000", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(restored_file_stem(c.stem), c.expected) << c.stem;
}

TEST(ListRecentlyDeleted, CarriesTheMoveTimeAndPassesOverUnreadableEntries) {
  testing::TempHome home;
  const fs::path deleted = recently_deleted_folder(home.notes());
  write_file(deleted / (kTs + "-A.md"), note_text("a", "x\n"));
  write_file(deleted / "Loose.md", note_text("b", "x\n"));
  set_mtime(deleted / "Loose.md", 7);
  write_file(deleted / "1-Bad.md", "\xff");
  fs::create_directories(deleted / "2-Folder.md");
  write_file(deleted / "photo.png", "png");
  auto listed = list_recently_deleted(home.notes());
  ASSERT_TRUE(listed.ok()) << listed.error();
  std::map<std::string, std::string> times;
  for (const auto& r : *listed) times[r.id] = r.updated_at;
  EXPECT_EQ(times, (std::map<std::string, std::string>{{"a", kTs}, {"b", "7000"}}));
  EXPECT_TRUE(fs::exists(deleted / "1-Bad.md"));

  testing::TempHome empty;
  auto none = list_recently_deleted(empty.notes());
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace solvane
