#include "store/lifecycle/notes_loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "store/layout/notes_layout.h"
#include "store/layout/self_write_registry.h"
#include "store/note/save.h"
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

class NotesLoading : public ::testing::Test {
 protected:
  fs::path notes() const { return m_home.notes(); }

  // Writes a file with a modification time in seconds.
  void put(const fs::path& path, const std::string& text, long seconds) {
    write_file(path, text);
    set_mtime(path, seconds);
  }

  std::vector<std::string> version_texts(const std::string& id) {
    std::vector<std::string> texts;
    auto versions = list_note_versions(id);
    EXPECT_TRUE(versions.ok());
    for (const auto& v : *versions) texts.push_back(read_note_version(id, v.id)->content);
    return texts;
  }

  testing::TempHome m_home;
};

TEST_F(NotesLoading, KeepsTheNewestOfEachIdAndTheOthersAsVersionsAndConflictCopies) {
  const std::string a = note_text("n1", "# Same\n", "tags: [a]\n");
  const std::string b = note_text("n1", "# Same\n", "tags: [a]\n");
  const std::string c = note_text("n1", "# Older body\n");
  put(notes() / "A.md", a, 3000);
  put(notes() / "B.md", b, 2000);
  put(notes() / "C.md", c, 1000);
  const timespec a_time = testing::mtime_of(notes() / "A.md");

  auto records = reconcile_notes();
  ASSERT_TRUE(records.ok()) << records.error();
  ASSERT_EQ(records->size(), 2u);
  const std::string copy_name = "Older body (conflict) " + conflict_copy_id("n1", c).substr(0, 8) + ".md";
  EXPECT_EQ(names_in(notes()), (std::set<std::string>{"A.md", copy_name, ".solvane"}));
  EXPECT_EQ(read_file(notes() / "A.md"), a);
  EXPECT_EQ(testing::mtime_of(notes() / "A.md").tv_sec, a_time.tv_sec);
  const std::string copy = read_file(notes() / copy_name);
  EXPECT_NE(copy.find("conflict_of: n1\n"), std::string::npos) << copy;
  EXPECT_TRUE(copy.ends_with("---\n# Older body\n")) << copy;
  // The differing text is kept as a version too; the equal one is not.
  EXPECT_EQ(version_texts("n1"), std::vector<std::string>{c});
  // Removals are announced, so the watcher stays silent about them.
  EXPECT_TRUE(is_own_write(notes() / "B.md", b));
  EXPECT_TRUE(is_own_write(notes() / "C.md", c));
}

TEST_F(NotesLoading, ADifferingDuplicateAddsNoVersionTheNoteAlreadyHolds) {
  const std::string old = note_text("n1", "# Old\n");
  ASSERT_TRUE(save_note_version("n1", old).ok());
  put(notes() / "New.md", note_text("n1", "# New\n"), 2000);
  put(notes() / "Old.md", old, 1000);
  ASSERT_TRUE(reconcile_notes().ok());
  EXPECT_EQ(names_in(notes()),
            (std::set<std::string>{"New.md", "Old (conflict) " + conflict_copy_id("n1", old).substr(0, 8) + ".md",
                                   ".solvane"}));
  EXPECT_EQ(version_texts("n1"), std::vector<std::string>{old});
}

TEST_F(NotesLoading, EqualTimesKeepTheFirstListed) {
  put(notes() / "X.md", note_text("n1", "x\n"), 1000);
  put(notes() / "Y.md", note_text("n1", "x\n"), 1000);
  std::string first_listed;
  for (const auto& e : fs::directory_iterator(notes())) {
    if (first_listed.empty()) first_listed = e.path().filename().string();
  }
  ASSERT_TRUE(reconcile_notes().ok());
  EXPECT_EQ(names_in(notes()), std::set<std::string>{first_listed});
}

TEST_F(NotesLoading, FilesWithoutIdsNeverTakePart) {
  put(notes() / "P.md", "same body\n", 1000);
  put(notes() / "Q.md", "same body\n", 2000);
  auto records = reconcile_notes();
  ASSERT_TRUE(records.ok());
  EXPECT_EQ(records->size(), 2u);
}

TEST_F(NotesLoading, OtherFoldersDropOnlyFilesWhoseLinesTheNewestHolds) {
  const fs::path archived = archived_folder(notes());
  put(archived / "1-A.md", note_text("same", "# Body\n", "pinned: true\n"), 2000);
  put(archived / "2-A.md", note_text("same", "# Body\n"), 1000);
  put(archived / "1-B.md", note_text("differ", "# One\n"), 2000);
  put(archived / "2-B.md", note_text("differ", "# One\n", "pinned: true\n"), 1000);
  repair_duplicate_ids(notes(), archived, false);
  EXPECT_EQ(names_in(archived), (std::set<std::string>{"1-A.md", "1-B.md", "2-B.md"}));
  EXPECT_FALSE(fs::exists(notes() / ".solvane"));
}

TEST_F(NotesLoading, PassesOverEntriesThatAreNoReadableNotes) {
  put(notes() / "Good.md", note_text("g", "# Good\n"), 1000);
  write_file(notes() / "Bad.md", "\xff\xfe not utf-8");
  fs::create_directories(notes() / "Folder.md");
  fs::create_symlink("nowhere.md", notes() / "Dangling.md");
  write_file(notes() / "photo.png", "png");
  auto records = reconcile_notes();
  ASSERT_TRUE(records.ok()) << records.error();
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ((*records)[0].id, "g");
  EXPECT_EQ(names_in(notes()),
            (std::set<std::string>{"Good.md", "Bad.md", "Folder.md", "Dangling.md", "photo.png"}));
}

TEST_F(NotesLoading, AMissingNotesFolderFailsTheReconcile) {
  auto records = reconcile_notes();
  ASSERT_FALSE(records.ok());
  EXPECT_EQ(records.error(), "Could not reconcile notes: No such file or directory");
  EXPECT_FALSE(fs::exists(notes()));
}

}  // namespace
}  // namespace solvane
