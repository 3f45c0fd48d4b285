#include "store/lifecycle/store_startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/clock.h"
#include "store/layout/atomic_write.h"
#include "store/layout/notes_layout.h"
#include "store/layout/self_write_registry.h"
#include "store/note/front_matter.h"
#include "store/note/save.h"
#include "store/store_commands.h"
#include "store/uuid.h"
#include "tests/store/lifecycle/lifecycle_test_util.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {
namespace fs = std::filesystem;
using testing::mtime_of;
using testing::names_in;
using testing::note_text;
using testing::read_file;
using testing::set_mtime;
using testing::write_file;

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::vector<std::string> ids_of(const std::vector<NoteRecord>& records) {
  std::vector<std::string> ids;
  for (const auto& r : records) ids.push_back(r.id);
  return ids;
}

class StoreStartup : public ::testing::Test {
 protected:
  void TearDown() override { set_clock_for_testing({}); }

  fs::path notes() const { return m_home.notes(); }

  StoreSnapshot start() {
    auto snapshot = initialize_notes_store();
    EXPECT_TRUE(snapshot.ok()) << snapshot.error();
    return snapshot.ok() ? std::move(*snapshot) : StoreSnapshot{};
  }

  testing::TempHome m_home;
};

TEST_F(StoreStartup, AFreshStoreGetsTheFiveStarterNotes) {
  const std::map<std::string, std::string> expected = {
      {"quiet-place.md",
       "---\nid: c3594df3-9913-51f5-b8ed-5c66363df88a\ntags: [writing, product/editor]\n---\n"
       "# A quiet place to write\n\n"
       "Draft notes, shape ideas, and keep the syntax close to the page.\n\n"
       "- Markdown stays plain\n- Focus stays on the sentence\n- Files can come next\n"},
      {"editor-behavior.md",
       "---\nid: 30660314-684a-5171-b519-25f12b64d584\ntags: [product/editor, work]\n---\n"
       "# Editor behavior\n\n"
       "- [ ] Keep typing latency invisible\n- [X] Style markdown without hiding the source\n"
       "- [ ] Make note switching feel instant\n\n"
       "> The editor should feel calm before it feels clever.\n"},
      {"launch-notes.md",
       "---\nid: 2bac38c6-112a-5ef3-9370-b2f27098223e\ntags: [work, product]\n---\n"
       "# Launch notes\n\n"
       "The first version should make markdown files feel native, direct, and un-fussy.\n\n"
       "==Keep the file model obvious.==\n\n"
       "```\nnotes/\n  daily/\n  product/\n```\n"},
      {"reading-list.md",
       "---\nid: ccb995b4-c5eb-50c0-9917-660ccbfd53bd\ntags: [personal/reading, writing]\n---\n"
       "# Reading list\n\n"
       "- Typography for long-form reading\n- Local-first writing tools\n"
       "- Plain text systems that age well\n"},
      {"daily-may-19.md",
       "---\nid: d283bad6-ef7c-5eab-8a33-0ffd8fa86388\ntags: [personal/daily]\n---\n"
       "# Daily note\n\n"
       "- [ ] Review the editor layout\n- [ ] Collect rough edges\n- [ ] Keep the interface quiet\n"},
  };
  const StoreSnapshot snapshot = start();
  std::set<std::string> names = names_in(notes());
  names.erase(".solvane");
  ASSERT_EQ(names.size(), expected.size());
  for (const auto& [name, text] : expected) EXPECT_EQ(read_file(notes() / name), text) << name;

  EXPECT_EQ(snapshot.path, notes().string());
  std::vector<std::string> ids = ids_of(snapshot.notes);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{
                     "2bac38c6-112a-5ef3-9370-b2f27098223e", "30660314-684a-5171-b519-25f12b64d584",
                     "c3594df3-9913-51f5-b8ed-5c66363df88a", "ccb995b4-c5eb-50c0-9917-660ccbfd53bd",
                     "d283bad6-ef7c-5eab-8a33-0ffd8fa86388"}));
  EXPECT_TRUE(snapshot.archived_notes.empty());
  EXPECT_TRUE(snapshot.recently_deleted_notes.empty());
  EXPECT_EQ(snapshot.icloud_placeholders, 0u);
  for (const auto& record : snapshot.notes) {
    EXPECT_EQ(read_file(sync_base_folder(notes()) / (record.id + ".md")), record.content);
  }
}

TEST_F(StoreStartup, ASecondStartWritesNothing) {
  start();
  write_file(notes() / "Plan.md", "plain text\n");
  start();
  std::map<std::string, timespec> times;
  for (const fs::path& folder : {notes(), sync_base_folder(notes())}) {
    for (const auto& e : fs::directory_iterator(folder)) times[e.path().string()] = mtime_of(e.path());
  }
  // Times far in the past show any rewrite.
  for (auto& [path, time] : times) {
    set_mtime(path, 1000, 5);
    time = mtime_of(path);
  }
  const StoreSnapshot first = start();
  const StoreSnapshot second = start();
  for (const auto& [path, time] : times) EXPECT_TRUE(same_time(mtime_of(path), time)) << path;
  EXPECT_EQ(ids_of(first.notes), ids_of(second.notes));
  EXPECT_EQ(first.notes.size(), 6u);
}

TEST_F(StoreStartup, ANoteWithoutIdGainsItsNameBasedIdAndKeepsItsTime) {
  const struct {
    std::string file, text, repaired;
  } cases[] = {
      {"Plan.md", "# Plan\n", "---\nid: " + uuid_v5("Plan") + "\n---\n# Plan\n"},
      {"Tagged.md", "---\ntags: [a]\n---\nbody\n",
       "---\nid: " + uuid_v5("Tagged") + "\ntags: [a]\n---\nbody\n"},
  };
  for (const auto& c : cases) {
    write_file(notes() / c.file, c.text);
    set_mtime(notes() / c.file, 1600000000, 123456789);
  }
  start();
  for (const auto& c : cases) {
    const fs::path path = notes() / c.file;
    EXPECT_EQ(read_file(path), c.repaired);
    EXPECT_TRUE(same_time(mtime_of(path), timespec{1600000000, 123456789})) << c.file;
    EXPECT_TRUE(is_own_write(path, c.repaired)) << c.file;
  }
  EXPECT_EQ(names_in(notes()), (std::set<std::string>{"Plan.md", "Tagged.md"}));
}

TEST_F(StoreStartup, ANameBasedIdThatIsTakenBecomesATimeOrderedId) {
  write_file(notes() / "Plan.md", "# One\n");
  write_file(notes() / "Plan.MD", "# Two\n");
  write_file(notes() / "bad\xff.md", "# Three\n");
  write_file(notes() / "worse\xfe.md", "# Four\n");
  // Deleted earlier as Old.md, after its id had been repaired.
  write_file(recently_deleted_folder(notes()) / (ms_text(now_ms()) + "-Old.md"),
             note_text(uuid_v5("Old"), "# Old\n"));
  write_file(notes() / "Old.md", "# Five\n");
  const StoreSnapshot snapshot = start();
  ASSERT_EQ(snapshot.notes.size(), 5u);
  std::set<std::string> ids;
  for (const auto& r : snapshot.notes) ids.insert(r.id);
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids.count(uuid_v5("Plan")), 1u);
  EXPECT_EQ(ids.count(uuid_v5("note")), 1u);
  EXPECT_EQ(ids.count(uuid_v5("Old")), 0u);
  EXPECT_EQ(snapshot.recently_deleted_notes.size(), 1u);
  EXPECT_FALSE(fs::exists(notes() / ".solvane" / "versions"));
}

TEST_F(StoreStartup, PurgesDeletedEntriesFromThirtyDaysOn) {
  constexpr std::int64_t kT = 1715000000000;
  set_clock_for_testing([] { return kT + kDeletedLifetimeMs; });
  const fs::path deleted = recently_deleted_folder(notes());
  write_file(deleted / (std::to_string(kT) + "-Old.md"), note_text("old", "x\n"));
  write_file(deleted / (std::to_string(kT + 1) + "-Young.md"), note_text("young", "x\n"));
  write_file(deleted / (std::to_string(kT + 2) + "-Later.md"), note_text("later", "x\n"));
  fs::create_directories(deleted / (std::to_string(kT) + "-Stuck.md") / "inside");
  const StoreSnapshot snapshot = start();
  EXPECT_EQ(ids_of(snapshot.recently_deleted_notes), (std::vector<std::string>{"later", "young"}));
  EXPECT_EQ(snapshot.recently_deleted_notes[1].updated_at, std::to_string(kT + 1));
  EXPECT_FALSE(fs::exists(deleted / (std::to_string(kT) + "-Old.md")));
  EXPECT_TRUE(fs::exists(deleted / (std::to_string(kT) + "-Stuck.md")));  // retried next start
}

TEST_F(StoreStartup, NotesElsewhereOrPlaceholdersMeanNoStarterNotes) {
  const struct {
    std::string file;
    std::uint64_t placeholders;
  } cases[] = {
      {"Documents/Solvane/.Plan.md.icloud", 1},
      {"Documents/Solvane/.Other.MD.ICLOUD", 1},
      {"Documents/Solvane/archived/1-A.md", 0},
      {"Documents/Solvane/.solvane/recently-deleted/1-A.md", 0},
  };
  for (const auto& c : cases) {
    testing::TempHome home;
    write_file(home.home() / c.file, "---\nid: a\n---\nx\n");
    auto snapshot = initialize_notes_store();
    ASSERT_TRUE(snapshot.ok()) << snapshot.error();
    EXPECT_TRUE(snapshot->notes.empty()) << c.file;
    EXPECT_EQ(snapshot->icloud_placeholders, c.placeholders) << c.file;
  }
}

TEST_F(StoreStartup, UnreadableEntriesAreSkippedAndLeftOnDisk) {
  write_file(notes() / "Good.md", note_text("good", "# Good\n"));
  write_file(notes() / "Bad.md", "\xff\xfe");
  fs::create_directories(notes() / "Folder.md");
  fs::create_symlink("nowhere.md", notes() / "Dangling.md");
  write_file(archived_folder(notes()) / "1-Bad.md", "\xff");
  write_file(archived_folder(notes()) / "2-Good.md", note_text("kept", "x\n"));
  write_file(recently_deleted_folder(notes()) / "Bad.md", "\xff");
  const StoreSnapshot snapshot = start();
  EXPECT_EQ(ids_of(snapshot.notes), std::vector<std::string>{"good"});
  EXPECT_EQ(ids_of(snapshot.archived_notes), std::vector<std::string>{"kept"});
  EXPECT_TRUE(snapshot.recently_deleted_notes.empty());
  EXPECT_EQ(names_in(notes()),
            (std::set<std::string>{"Good.md", "Bad.md", "Folder.md", "Dangling.md", "archived", ".solvane"}));
  EXPECT_TRUE(fs::exists(recently_deleted_folder(notes()) / "Bad.md"));
}

TEST_F(StoreStartup, NotesOverTheReadLimitAreLoggedByNameAndLeftOnDisk) {
  write_file(notes() / "Good.md", note_text("good", "# Good\n"));
  const std::vector<fs::path> large = {notes() / "Huge.md", archived_folder(notes()) / "1-Huge.md",
                                       recently_deleted_folder(notes()) / "Huge.md"};
  for (const fs::path& path : large) {
    write_file(path, note_text("huge", "# Huge\n"));
    fs::resize_file(path, kMaxTextFileBytes + 1);  // sparse: no disk space taken
  }
  write_file(notes() / "Bad.md", "\xff\xfe");
  fs::create_directories(notes() / "Folder.md");

  ::testing::internal::CaptureStderr();
  const StoreSnapshot snapshot = start();
  const std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(ids_of(snapshot.notes), std::vector<std::string>{"good"});
  EXPECT_TRUE(snapshot.archived_notes.empty());
  EXPECT_TRUE(snapshot.recently_deleted_notes.empty());
  for (const fs::path& path : large) {
    EXPECT_NE(log.find("skipped note " + path.string() + ": File too large\n"), std::string::npos)
        << log;
    EXPECT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(kMaxTextFileBytes + 1));
  }
  EXPECT_NE(log.find("skipped note " + (notes() / "Bad.md").string() + ": "), std::string::npos);
  // Not a note file: nothing to tell.
  EXPECT_EQ(log.find("Folder.md"), std::string::npos);
}

TEST_F(StoreStartup, DuplicatesInArchivedWithOtherBodiesBothStay) {
  write_file(archived_folder(notes()) / "1-A.md", note_text("same", "one\n"));
  write_file(archived_folder(notes()) / "2-A.md", note_text("same", "two\n"));
  const StoreSnapshot snapshot = start();
  EXPECT_EQ(ids_of(snapshot.archived_notes), (std::vector<std::string>{"same", "same"}));
  EXPECT_EQ(snapshot.archived_notes[0].updated_at, "2");
}

TEST_F(StoreStartup, ListsAreNewestFirstByTheirTimeText) {
  write_file(notes() / "A.md", note_text("a", "x\n"));
  write_file(notes() / "B.md", note_text("b", "x\n"));
  write_file(notes() / "C.md", note_text("c", "x\n"));
  set_mtime(notes() / "A.md", 1600000000);
  set_mtime(notes() / "B.md", 1600000001);
  set_mtime(notes() / "C.md", -5);  // before the epoch: "0"
  const StoreSnapshot snapshot = start();
  EXPECT_EQ(ids_of(snapshot.notes), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(snapshot.notes[2].updated_at, "0");
}

// Without a copy a note's saves would never merge: another program's lines
// in it would be written over.
TEST_F(StoreStartup, AnIdThatCannotNameAFileGetsACopyUnderItsKey) {
  write_file(notes() / "A.md", note_text("a/b", "x\n"));
  write_file(notes() / "B.md", note_text("a\x01z", "x\n"));
  write_file(notes() / "C.md", note_text("plain", "x\n"));
  start();
  EXPECT_EQ(names_in(sync_base_folder(notes())),
            (std::set<std::string>{"plain.md", *sync_base_key("a/b") + ".md",
                                   *sync_base_key("a\x01z") + ".md"}));
}

TEST_F(StoreStartup, FailuresAnswerTheirTexts) {
  const struct {
    std::string blocker;  // a file where a folder must be
    std::string prefix;
  } cases[] = {
      {"Documents/Solvane", "Could not create notes folder: "},
      {"Documents/Solvane/.solvane/recently-deleted", "Could not clean up expired deleted notes: "},
      {"Documents/Solvane/archived", "Could not read archived notes: "},
  };
  for (const auto& c : cases) {
    testing::TempHome home;
    if (c.blocker != "Documents/Solvane") write_file(home.notes() / "N.md", note_text("n", "x\n"));
    write_file(home.home() / c.blocker, "not a folder");
    auto snapshot = initialize_notes_store();
    ASSERT_FALSE(snapshot.ok()) << c.blocker;
    EXPECT_EQ(snapshot.error().rfind(c.prefix, 0), 0u) << snapshot.error();
  }
}

// Enough notes that they are read by several threads at once.
TEST_F(StoreStartup, AFolderOfManyNotesIsReadWholeAndInOrder) {
  constexpr int kCount = 3000;
  std::map<std::string, std::string> texts;
  for (int i = 0; i < kCount; ++i) {
    const std::string id = "n" + std::to_string(i);
    texts[id] = note_text(id, "# Note " + std::to_string(i) + "\n" + std::string(i % 700, 'x') + "\n");
    write_file(notes() / (id + ".md"), texts[id]);
    set_mtime(notes() / (id + ".md"), 1'700'000'000 + i);
  }
  std::vector<fs::path> bad;
  for (int i = 0; i < 40; ++i) {
    bad.push_back(notes() / ("Bad " + std::to_string(i) + ".md"));
    write_file(bad.back(), "\xff");
  }

  ::testing::internal::CaptureStderr();
  const StoreSnapshot snapshot = start();
  const std::string log = ::testing::internal::GetCapturedStderr();

  ASSERT_EQ(snapshot.notes.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    // Newest first.
    const NoteRecord& note = snapshot.notes[kCount - 1 - i];
    ASSERT_EQ(note.id, "n" + std::to_string(i));
    ASSERT_EQ(note.content, texts[note.id]);
    ASSERT_EQ(read_sync_base(notes(), note.id), texts[note.id]);
  }
  for (const fs::path& path : bad) {
    EXPECT_NE(log.find("skipped note " + path.string() + ": "), std::string::npos) << path;
  }
  EXPECT_EQ(start().notes.size(), static_cast<std::size_t>(kCount));
}

TEST_F(StoreStartup, WhatThisComputerKnowsOfItsNotesStaysOutOfTheSyncedFolder) {
  // An earlier version kept the copies in the synced folder: they move here.
  const fs::path synced = notes() / ".solvane" / "sync-base";
  write_file(notes() / "Kept.md", note_text("kept", "# Kept\nb\nc\nd\n"));
  write_file(synced / "gone.md", "a note that is gone\n");
  ASSERT_TRUE(initialize_notes_store().ok());
  EXPECT_FALSE(fs::exists(synced));
  EXPECT_TRUE(sync_base_folder(notes()).native().starts_with((m_home.home() / ".local" / "state").native()));
  EXPECT_EQ(read_file(sync_base_folder(notes()) / "gone.md"), "a note that is gone\n");
  EXPECT_EQ(read_sync_base(notes(), "kept"), note_text("kept", "# Kept\nb\nc\nd\n"));

  // A copy another computer's earlier version syncs in is no ancestor here:
  // an outside change and the page's change of other lines still merge.
  write_file(synced / "kept.md", note_text("kept", "# Kept\nfrom the other computer\n"));
  write_file(notes() / "Kept.md", note_text("kept", "# Kept\nb\nc\noutside\n"));
  auto saved = write_note_file("kept", note_text("kept", "# Kept title\nb\nc\nd\n"));
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved->content, note_text("kept", "# Kept title\nb\nc\noutside\n"));
  EXPECT_EQ(names_in(synced), std::set<std::string>{"kept.md"});
}

}  // namespace
}  // namespace solvane

namespace solvane {
namespace {

// A note titled like a sync program's conflict name, with no file of that
// base name beside it, is a note of its own: start-up and reconcile leave it.
TEST(ConflictLikeTitles, StayNotesOfTheirOwn) {
  const std::vector<std::string> stems = {"Budget.Conflict", "Plans.Conflict2",
                                          "Talk (conflicted copy 2024-01-01)",
                                          "Log_conflict-20240101-120000"};
  for (const bool with_ids : {true, false}) {
    SCOPED_TRACE(with_ids);
    testing::TempHome home;
    for (std::size_t i = 0; i < stems.size(); ++i) {
      std::string text = "# " + stems[i] + "\n\nbody " + std::to_string(i) + "\n";
      if (with_ids) text = "---\nid: own-" + std::to_string(i) + "\n---\n" + text;
      testing::write_file(home.notes() / (stems[i] + ".md"), text);
    }
    ASSERT_TRUE(initialize_notes_store().ok());
    for (int round = 0; round < 4; ++round) ASSERT_TRUE(reconcile_notes().ok());
    auto again = initialize_notes_store();
    ASSERT_TRUE(again.ok()) << again.error();
    ASSERT_EQ(again->notes.size(), stems.size());
    for (std::size_t i = 0; i < stems.size(); ++i) {
      const std::string text = testing::read_file(home.notes() / (stems[i] + ".md"));
      EXPECT_NE(text.find("body " + std::to_string(i)), std::string::npos) << stems[i];
      EXPECT_EQ(text.find("conflict_of"), std::string::npos) << stems[i];
      if (with_ids) {
        EXPECT_NE(text.find("id: own-" + std::to_string(i)), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace solvane
