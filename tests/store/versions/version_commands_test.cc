#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "store/clock.h"
#include "store/layout/atomic_write.h"
#include "store/layout/notes_layout.h"
#include "store/note/save.h"
#include "store/store_commands.h"
#include "store/versions/versions.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {
namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

constexpr std::int64_t kT = 1715000000000;

class VersionCommands : public ::testing::Test {
 protected:
  void SetUp() override { set_clock_for_testing([] { return kT; }); }
  void TearDown() override { set_clock_for_testing({}); }

  fs::path versions(const std::string& key) const { return versions_folder(m_home.notes(), key); }

  std::vector<std::string> listed_ids(const std::string& id) {
    auto listed = list_note_versions(id);
    EXPECT_TRUE(listed.ok()) << listed.error();
    std::vector<std::string> ids;
    if (listed.ok()) {
      for (const auto& v : *listed) ids.push_back(v.id);
    }
    return ids;
  }

  testing::TempHome m_home;
};

TEST_F(VersionCommands, SavingTheNewestTextAgainIsSkipped) {
  auto first = save_note_version("n1", "# One\n\nbody\n");
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_FALSE(first->skipped);
  ASSERT_TRUE(first->version.has_value());
  EXPECT_EQ(first->version->id, std::to_string(kT));
  EXPECT_EQ(first->version->title, "One");
  EXPECT_EQ(first->version->excerpt, "body");
  EXPECT_EQ(first->version->word_count, 3u);

  auto again = save_note_version("n1", "# One\n\nbody\n");
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_TRUE(again->skipped);
  EXPECT_FALSE(again->version.has_value());
  EXPECT_EQ(std::distance(fs::directory_iterator(versions("n1")), fs::directory_iterator()), 1);
}

TEST_F(VersionCommands, SavesWithinOneMillisecondTakeCountersAndListNewestFirst) {
  for (const char* text : {"a", "b", "c"}) ASSERT_TRUE(save_note_version("n1", text).ok());
  const std::string t = std::to_string(kT);
  EXPECT_EQ(read_file(versions("n1") / (t + ".md")), "a");
  EXPECT_EQ(read_file(versions("n1") / (t + "-2.md")), "b");
  EXPECT_EQ(read_file(versions("n1") / (t + "-3.md")), "c");
  EXPECT_EQ(listed_ids("n1"), (std::vector<std::string>{t + "-3", t + "-2", t}));

  // Equal to an older version, not to the newest: saved again.
  auto older = save_note_version("n1", "a");
  ASSERT_TRUE(older.ok());
  EXPECT_FALSE(older->skipped);
  EXPECT_EQ(older->version->id, t + "-4");
}

TEST_F(VersionCommands, TheTenthCounterOfAMillisecondIsTheNewest) {
  for (int i = 1; i <= 10; ++i) ASSERT_TRUE(save_note_version("n1", "text " + std::to_string(i)).ok());
  auto same = save_note_version("n1", "text 10");
  ASSERT_TRUE(same.ok());
  EXPECT_TRUE(same->skipped);
  const auto ids = listed_ids("n1");
  ASSERT_EQ(ids.size(), 10u);
  EXPECT_EQ(ids.front(), std::to_string(kT) + "-10");
  EXPECT_EQ(ids.back(), std::to_string(kT));
}

TEST_F(VersionCommands, NeverReplacesAnEntryThatHoldsTheName) {
  const std::string t = std::to_string(kT);
  fs::create_directories(versions("n1") / (t + ".md"));  // a folder in the way
  auto saved = save_note_version("n1", "text");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved->version->id, t + "-2");
  EXPECT_EQ(read_file(versions("n1") / (t + "-2.md")), "text");
}

TEST_F(VersionCommands, ListingPassesOverEntriesThatAreNoReadableText) {
  ASSERT_TRUE(save_note_version("n1", "good").ok());
  write_file(versions("n1") / "bad.md", "\xff\xfe");
  fs::create_directories(versions("n1") / "folder.md");
  fs::create_symlink("missing.md", versions("n1") / "dangling.md");
  EXPECT_EQ(listed_ids("n1"), std::vector<std::string>{std::to_string(kT)});
  EXPECT_TRUE(fs::exists(versions("n1") / "bad.md"));
}

TEST_F(VersionCommands, ForeignVersionFilesCountAsTimeZero) {
  const fs::path draft = versions("n1") / "draft.md";
  write_file(draft, "# Draft\n");
  auto listed = list_note_versions("n1");
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].id, "draft");
  EXPECT_EQ((*listed)[0].saved_at, ms_text(*modified_time_ms(draft)));

  // A timed version is newer than draft, so draft's text is no longer the newest.
  ASSERT_TRUE(save_note_version("n1", "other").ok());
  auto saved = save_note_version("n1", "# Draft\n");
  ASSERT_TRUE(saved.ok());
  EXPECT_FALSE(saved->skipped);
}

TEST_F(VersionCommands, ListingANoteWithoutVersionsCreatesNothing) {
  EXPECT_TRUE(listed_ids("never").empty());
  EXPECT_FALSE(fs::exists(versions("never")));
}

TEST_F(VersionCommands, ReadsAVersionBySanitisedIds) {
  ASSERT_TRUE(save_note_version("n1", "---\nid: n1\n---\n# Title\n\none two\n").ok());
  auto detail = read_note_version("n1", " " + std::to_string(kT) + ". ");
  ASSERT_TRUE(detail.ok()) << detail.error();
  EXPECT_EQ(detail->id, std::to_string(kT));
  EXPECT_EQ(detail->title, "Title");
  EXPECT_EQ(detail->word_count, 4u);
  EXPECT_EQ(detail->content, "---\nid: n1\n---\n# Title\n\none two\n");
}

TEST_F(VersionCommands, AnswersTheExactErrorTexts) {
  const struct {
    std::string id, version;
    std::string expected;
  } cases[] = {
      {"...", "1", "Invalid note id"},
      {"n1", "..", "Invalid version id"},
      {"...", "..", "Invalid note id"},
      {"n1", "404", "Could not read note version: No such file or directory"},
  };
  for (const auto& c : cases) {
    auto read = read_note_version(c.id, c.version);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.expected);
  }
  EXPECT_EQ(list_note_versions("/").error(), "Invalid note id");
  EXPECT_EQ(save_note_version(" ", "x").error(), "Invalid note id");
  EXPECT_EQ(restore_note_version("n1", "..", "x").error(), "Invalid version id");
}

TEST_F(VersionCommands, ASaveThatCannotCreateTheFolderFails) {
  write_file(m_home.notes() / ".solvane" / "versions", "a file where a folder must go");
  auto saved = save_note_version("n1", "text");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().rfind("Could not save note version: ", 0), 0u) << saved.error();
}

class RestoreVersion : public VersionCommands {};

TEST_F(RestoreVersion, KeepsTheCurrentTextAndMergesAnOutsideEdit) {
  const fs::path notes = m_home.notes();
  const std::string old_text = "---\nid: n1\n---\n# Plan\n\nline 2 old\nline 3\nline 4\nline 5\nline 6\nline 7\n";
  const std::string current = "---\nid: n1\n---\n# Plan\n\nline 2 new\nline 3\nline 4\nline 5\nline 6\nline 7\n";
  fs::create_directories(notes);
  ASSERT_TRUE(save_note_version("n1", old_text).ok());
  ASSERT_TRUE(save_note_content(notes, "n1", current).ok());
  // Another program edits the last line.
  const fs::path file = notes / "Plan.md";
  ASSERT_TRUE(fs::exists(file));
  std::string outside = current;
  outside.replace(outside.find("line 7"), 6, "line 7 outside");
  write_file(file, outside);

  set_clock_for_testing([] { return kT + 5; });
  auto restored = restore_note_version("n1", std::to_string(kT), current);
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_NE(restored->content.find("line 2 old"), std::string::npos) << restored->content;
  EXPECT_NE(restored->content.find("line 7 outside"), std::string::npos) << restored->content;
  EXPECT_EQ(read_file(file), restored->content);
  EXPECT_EQ(read_file(versions("n1") / (std::to_string(kT + 5) + ".md")), current);
}

TEST_F(RestoreVersion, AddsNoVersionWhenTheCurrentTextIsTheNewest) {
  fs::create_directories(m_home.notes());
  ASSERT_TRUE(save_note_version("n1", "---\nid: n1\n---\n# A\n").ok());
  ASSERT_TRUE(save_note_version("n1", "---\nid: n1\n---\n# B\n").ok());
  auto restored = restore_note_version("n1", std::to_string(kT), "---\nid: n1\n---\n# B\n");
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_EQ(restored->title, "A");
  EXPECT_EQ(listed_ids("n1").size(), 2u);
}

TEST_F(RestoreVersion, AMissingVersionChangesNothing) {
  fs::create_directories(m_home.notes());
  auto restored = restore_note_version("n1", "404", "current");
  ASSERT_FALSE(restored.ok());
  EXPECT_EQ(restored.error(), "Could not read version content: No such file or directory");
  EXPECT_FALSE(fs::exists(versions("n1")));
}

}  // namespace
}  // namespace solvane

namespace solvane {
namespace {

// Faults of the version store, one row each: a stopped write, and two ids
// that sanitize to one stem.
class VersionFaults : public VersionCommands {};

TEST_F(VersionFaults, ACutVersionFileNeitherBlocksSavesNorRestores) {
  ASSERT_TRUE(save_note_version("n1", "# One\n\nfirst\n").ok());
  // What a write stopped inside a character leaves, newer than the rest.
  write_file(versions("n1") / (std::to_string(kT + 5) + ".md"), "# One\n\ncut \xE2\x82");
  set_clock_for_testing([] { return kT + 10; });
  auto saved = save_note_version("n1", "# One\n\nsecond\n");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_FALSE(saved->skipped);
  auto same = save_note_version("n1", "# One\n\nsecond\n");
  ASSERT_TRUE(same.ok()) << same.error();
  EXPECT_TRUE(same->skipped);  // the newest readable version is the one compared
  EXPECT_EQ(listed_ids("n1"), (std::vector<std::string>{std::to_string(kT + 10), std::to_string(kT)}));

  ASSERT_TRUE(write_note_file("n1", "---\nid: n1\n---\n# One\n\nnow\n").ok());
  auto restored = restore_note_version("n1", std::to_string(kT), "---\nid: n1\n---\n# One\n\nnow\n");
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_NE(restored->content.find("first"), std::string::npos);
  // No temporary file of a version write is left or listed.
  for (const auto& entry : fs::directory_iterator(versions("n1"))) {
    EXPECT_FALSE(entry.path().filename().native().ends_with(".tmp")) << entry.path();
  }
}

TEST_F(VersionFaults, IdsThatSanitizeAlikeKeepTheirOwnHistories) {
  const std::string slash = "---\nid: a/b\n---\n# Slash\n\nslash v1\n";
  const std::string plain = "---\nid: ab\n---\n# Plain\n\nplain now\n";
  ASSERT_TRUE(write_note_file("a/b", slash).ok());
  ASSERT_TRUE(write_note_file("ab", plain).ok());
  ASSERT_TRUE(save_note_version("a/b", slash).ok());
  set_clock_for_testing([] { return kT + 1; });
  ASSERT_TRUE(save_note_version("ab", "---\nid: ab\n---\n# Plain\n\nplain v1\n").ok());

  EXPECT_EQ(listed_ids("a/b"), (std::vector<std::string>{std::to_string(kT)}));
  EXPECT_EQ(listed_ids("ab"), (std::vector<std::string>{std::to_string(kT + 1)}));
  EXPECT_FALSE(read_note_version("ab", std::to_string(kT)).ok());

  set_clock_for_testing([] { return kT + 2; });
  auto restored = restore_note_version("a/b", std::to_string(kT),
                                       "---\nid: a/b\n---\n# Slash\n\nslash now\n");
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_EQ(restored->id, "a/b");
  auto other = read_note("ab");
  ASSERT_TRUE(other.ok() && other->has_value());
  EXPECT_EQ((*other)->content, plain);
}

TEST_F(VersionFaults, AVersionTheEarlierKeyLeftIsReadOnlyForItsOwnNote) {
  // The earlier store kept a/b's versions under "ab", beside ab's own.
  write_file(versions("ab") / (std::to_string(kT) + ".md"), "---\nid: a/b\n---\n# Slash\n\nold\n");
  write_file(versions("ab") / (std::to_string(kT + 1) + ".md"), "---\nid: ab\n---\n# Plain\n\nold\n");
  EXPECT_EQ(listed_ids("a/b"), (std::vector<std::string>{std::to_string(kT)}));
  EXPECT_EQ(listed_ids("ab"), (std::vector<std::string>{std::to_string(kT + 1)}));
  auto detail = read_note_version("a/b", std::to_string(kT));
  ASSERT_TRUE(detail.ok()) << detail.error();
  EXPECT_NE(detail->content.find("old"), std::string::npos);
  EXPECT_FALSE(read_note_version("a/b", std::to_string(kT + 1)).ok());
}

}  // namespace
}  // namespace solvane
