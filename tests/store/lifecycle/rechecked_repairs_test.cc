// Start-up's id repair and the duplicate repair act on texts read at the
// folder scan; a file another program changed after that scan keeps that
// program's text.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "store/layout/notes_layout.h"
#include "store/lifecycle/id_repair.h"
#include "store/lifecycle/note_scan.h"
#include "store/note/front_matter.h"
#include "tests/store/lifecycle/lifecycle_test_util.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {
namespace fs = std::filesystem;
using testing::note_text;
using testing::read_file;
using testing::set_mtime;
using testing::write_file;

void append(const fs::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

FolderScan scan(const fs::path& folder) {
  auto scanned = scan_folder(folder);
  EXPECT_TRUE(scanned.ok());
  return scanned.ok() ? std::move(*scanned) : FolderScan{};
}

TEST(RecheckedRepairs, TheIdRepairKeepsWhatAnotherProgramWroteAfterTheScan) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> meddle;
    std::string body;  // the file's text after its id line, or whole
    bool own_id;       // the other program gave it an id of its own
  } cases[] = {
      {"appended", [](const fs::path& p) { append(p, "late\n"); }, "first\nlate\n", false},
      {"replaced by a rename",
       [](const fs::path& p) {
         write_file(p.parent_path() / "incoming", "theirs\n");
         fs::rename(p.parent_path() / "incoming", p);
       },
       "theirs\n", false},
      {"given an id", [](const fs::path& p) { write_file(p, note_text("given", "first\n")); },
       note_text("given", "first\n"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempHome home;
    const fs::path path = home.notes() / "Plain.md";
    write_file(path, "first\n");
    set_mtime(path, 1000);
    FolderScan scanned = scan(home.notes());
    c.meddle(path);
    repair_missing_ids({&scanned.notes});
    const std::string text = read_file(path);
    if (c.own_id) {
      EXPECT_EQ(text, c.body);
    } else {
      EXPECT_TRUE(front_matter_id(text).has_value()) << text;
      EXPECT_EQ(strip_front_matter(text), c.body);
    }
    ASSERT_EQ(scanned.notes.size(), 1u);
    EXPECT_EQ(scanned.notes[0].record.content, text);
    EXPECT_EQ(testing::names_in(home.notes()), std::set<std::string>{"Plain.md"});
  }
}

TEST(RecheckedRepairs, ADuplicateChangedAfterTheScanIsNotRemovedWithoutItsNewText) {
  for (bool notes_folder : {true, false}) {
    SCOPED_TRACE(notes_folder ? "notes folder" : "archived");
    testing::TempHome home;
    const fs::path folder = notes_folder ? home.notes() : archived_folder(home.notes());
    const std::string text = note_text("n1", "# Same\n");
    write_file(folder / "A.md", text);
    set_mtime(folder / "A.md", 2000);
    write_file(folder / "B.md", text);
    set_mtime(folder / "B.md", 1000);
    FolderScan scanned = scan(folder);
    append(folder / "B.md", "late\n");
    repair_scanned_duplicates(home.notes(), scanned.notes, notes_folder);
    bool found = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string t = read_file(entry.path());
      found = found || t.find("\nlate\n") != std::string::npos;
    }
    EXPECT_TRUE(found);
    // In the notes folder the note takes the late line in; elsewhere both stay.
    EXPECT_EQ(read_file(folder / "A.md"), notes_folder ? text + "late\n" : text);
  }
}

}  // namespace
}  // namespace solvane
