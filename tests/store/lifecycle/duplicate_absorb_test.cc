// A second file of a note (a sync program's conflict file, a copy, an old
// file back beside the new one) is taken into the note by the duplicate
// repair of reconcile and start-up, and no line of it or of the note is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/lifecycle/store_startup.h"
#include "store/note/copy_absorb.h"
#include "store/note/save.h"
#include "store/store_commands.h"
#include "tests/store/lifecycle/lifecycle_test_util.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {
namespace fs = std::filesystem;
using testing::note_text;
using testing::read_file;
using testing::set_mtime;
using testing::write_file;

// The texts of the live notes (every visible *.md of the notes folder).
std::vector<std::string> live_texts(const fs::path& notes) {
  std::vector<std::string> texts;
  for (const auto& entry : fs::directory_iterator(notes)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(".") && entry.path().extension() == ".md") {
      texts.push_back(read_file(entry.path()));
    }
  }
  return texts;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every line of `text` outside its id lines is in some live note.
void expect_lines_live(const fs::path& notes, const std::string& text) {
  const auto texts = live_texts(notes);
  for (const std::string& line : lines_of(text)) {
    if (line.starts_with("id:")) continue;
    bool found = false;
    for (const std::string& live : texts) {
      for (const std::string& l : lines_of(live)) found = found || l == line;
    }
    EXPECT_TRUE(found) << "lost line: " << line;
  }
}

constexpr const char* kConflictName = "Plans.sync-conflict-20240101-120000-ABCDEFG.md";

struct Case {
  std::string what;
  std::optional<std::string> base;  // the note's sync-base copy
  std::string note;                 // Plans.md
  std::string other_name;
  std::string other;
  long other_seconds;               // modification time of the other file
  // What Plans.md holds afterwards; its own text when empty.
  std::string note_after;
  // The body of the conflict copy written, when one is.
  std::optional<std::string> copy_body;
};

const std::string kBase = note_text("p", "# Plans\none\n");

std::vector<Case> cases() {
  return {
      {"an equal copy goes", kBase, kBase, "Plans copy.md", kBase, 1000, "", std::nullopt},
      {"an older text the note holds goes", note_text("p", "# Plans\none\ntwo\n"),
       note_text("p", "# Plans\none\ntwo\n"), "Old.md", kBase, 1000, "", std::nullopt},
      {"both appended since the base: merged", kBase, note_text("p", "# Plans\none\nours\n"),
       kConflictName, note_text("p", "# Plans\nzero\none\n"), 3000,
       note_text("p", "# Plans\nzero\none\nours\n"), std::nullopt},
      {"the note unchanged, the other only added: the other's text", kBase, kBase, kConflictName,
       note_text("p", "# Plans\none\ntheirs\n"), 3000, note_text("p", "# Plans\none\ntheirs\n"),
       std::nullopt},
      {"our typing moved into the conflict file (it equals the base)",
       note_text("p", "# Plans\none\nours\n"), note_text("p", "# Plans\none\ntheirs\n"),
       kConflictName, note_text("p", "# Plans\none\nours\n"), 1000, "", "# Plans\none\nours\n"},
      {"a text the note holds goes, though it lacks a line of the note", kBase, kBase,
       kConflictName, note_text("p", "# Plans\n"), 3000, "", std::nullopt},
      {"the note equals the base, the other changed a line of it", kBase, kBase, kConflictName,
       note_text("p", "# Plans\ntheirs\n"), 3000, "", "# Plans\ntheirs\n"},
      {"the same line changed on both sides", kBase, note_text("p", "# Plans\nours\n"),
       kConflictName, note_text("p", "# Plans\ntheirs\n"), 1000, "", "# Plans\ntheirs\n"},
      {"no sync-base copy, the other added tags: the note takes them", std::nullopt, kBase,
       "Plans 2.md", note_text("p", "# Plans\none\n", "tags: [work]\n"), 1000,
       note_text("p", "# Plans\none\n", "tags: [work]\n"), std::nullopt},
      {"no sync-base copy, both changed the tags", std::nullopt,
       note_text("p", "# Plans\none\n", "tags: [home]\n"), "Plans 2.md",
       note_text("p", "# Plans\none\n", "tags: [work]\n"), 1000, "", "# Plans\none\n"},
      {"an old file back beside the renamed note with a line appended",
       note_text("p", "# Renamed\none\n"), note_text("p", "# Renamed\none\n"), "Plans old.md",
       note_text("p", "# Plans\none\nappended\n"), 3000, "", "# Plans\none\nappended\n"},
      {"a conflict file without an id beside its note", kBase, kBase,
       "Plans (conflicted copy 2024-01-01 120000).md", "# Plans\none\nlater\n", 3000, "",
       "# Plans\none\nlater\n"},
  };
}

class DuplicateAbsorb : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DuplicateAbsorb, ReconcileAndStartUpLoseNoLine) {
  for (bool at_start : {false, true}) {
    const Case c = cases().at(GetParam());
    SCOPED_TRACE(c.what + (at_start ? " (start-up)" : " (reconcile)"));
    testing::TempHome home;
    const fs::path notes = home.notes();
    write_file(notes / "Plans.md", c.note);
    set_mtime(notes / "Plans.md", 2000);
    write_file(notes / c.other_name, c.other);
    set_mtime(notes / c.other_name, c.other_seconds);
    if (c.base) write_sync_base(notes, "p", *c.base);

    if (at_start) {
      auto snapshot = initialize_notes_store();
      ASSERT_TRUE(snapshot.ok()) << snapshot.error();
    } else {
      auto records = reconcile_notes();
      ASSERT_TRUE(records.ok()) << records.error();
    }

    EXPECT_FALSE(fs::exists(notes / c.other_name));
    EXPECT_EQ(read_file(notes / "Plans.md"), c.note_after.empty() ? c.note : c.note_after);
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(notes)) {
      if (entry.path().filename().string().find(" (conflict)") != std::string::npos) {
        copies.push_back(read_file(entry.path()));
      }
    }
    if (c.copy_body) {
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_NE(copies[0].find("conflict_of: p\n"), std::string::npos) << copies[0];
      EXPECT_TRUE(copies[0].ends_with(*c.copy_body)) << copies[0];
    } else {
      EXPECT_TRUE(copies.empty());
    }
    expect_lines_live(notes, c.note);
    expect_lines_live(notes, c.other);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DuplicateAbsorb, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const auto& info) { return "Case" + std::to_string(info.param); });

// Without the file it names beside it, a conflict name is only a title: the
// file is the note its id names, id and versions kept.
TEST(DuplicateAbsorbAlone, AConflictFileWhoseNoteHasNoFileStaysThatNote) {
  testing::TempHome home;
  const fs::path notes = home.notes();
  const std::string text = note_text("p", "# Plans\nonly here\n");
  write_file(notes / kConflictName, text);
  auto records = reconcile_notes();
  ASSERT_TRUE(records.ok()) << records.error();
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ((*records)[0].id, "p");
  EXPECT_EQ((*records)[0].content, text);
  expect_lines_live(notes, text);
}

TEST(DuplicateAbsorbAlone, TheAncestorThisProcessKeptMergesWhenTheCopyCannotBeWritten) {
  testing::TempHome home;
  const fs::path notes = home.notes();
  // A folder where the note's copy belongs: the copy cannot be written.
  fs::create_directories(notes / ".solvane" / "sync-base" / "p.md");
  ASSERT_TRUE(save_note_content(notes, "p", note_text("p", "# Plans\none\n")).ok());
  write_file(notes / "Plans.md", note_text("p", "# Plans\none\nours\n"));
  write_file(notes / kConflictName, note_text("p", "# Plans\nzero\none\n"));
  auto records = reconcile_notes();
  ASSERT_TRUE(records.ok()) << records.error();
  EXPECT_EQ(read_file(notes / "Plans.md"), note_text("p", "# Plans\nzero\none\nours\n"));
  EXPECT_EQ(records->size(), 1u);
}

TEST(DuplicateAbsorbAlone, TheAncestorTheCallerKnowsTakesThePlaceOfTheSyncBase) {
  // A save that renamed the note knows the old file's text it read: the line
  // appended to the old name since merges into the renamed note.
  testing::TempHome home;
  const fs::path notes = home.notes();
  const std::string read = note_text("p", "# Plans\none\n");
  write_file(notes / "Renamed.md", note_text("p", "# Renamed\none\n"));
  write_file(notes / "Plans.md", note_text("p", "# Plans\none\nappended\n"));
  write_sync_base(notes, "p", note_text("p", "# Renamed\none\n"));
  auto taken = absorb_note_copy(notes, "p", notes / "Renamed.md", notes / "Plans.md", read);
  ASSERT_TRUE(taken.ok()) << taken.error();
  EXPECT_EQ(taken->outcome, AbsorbOutcome::kMerged);
  EXPECT_EQ(read_file(notes / "Renamed.md"), note_text("p", "# Renamed\none\nappended\n"));
  EXPECT_FALSE(fs::exists(notes / "Plans.md"));
}

}  // namespace
}  // namespace solvane
