#include "store/note/save.h"
#include "store/note/sync_base.h"
#include "store/note/text_merge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "store/layout/file_descriptor.h"
#include "store/layout/notes_layout.h"
#include "store/layout/self_write_registry.h"
#include "store/note/front_matter.h"
#include "store/note/note_record.h"
#include "store/store_commands.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

// "---\nid: <id>\n---\n# <title>\nline 2\n...line 12\n" with some lines replaced.
std::string note_text(const std::string& id, const std::string& title,
                      const std::vector<std::pair<int, std::string>>& changes = {}) {
  std::vector<std::string> lines = {"# " + title};
  for (int i = 2; i <= 12; ++i) lines.push_back("line " + std::to_string(i));
  for (const auto& [number, text] : changes) lines[number - 1] = text;
  std::string out = "---\nid: " + id + "\n---\n";
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

std::vector<std::string> note_files(const fs::path& notes) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(notes)) {
    if (entry.path().extension() == ".md") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The name of the conflict copy of `note` that keeps `text`, titled `stem`.
std::string copy_name(const std::string& stem, const std::string& note, const std::string& text) {
  return stem + " (conflict) " + conflict_copy_id(note, text).substr(0, 8) + ".md";
}

// The conflict copies in `notes`, by name.
std::vector<fs::path> conflict_copies(const fs::path& notes) {
  std::vector<fs::path> copies;
  for (const std::string& name : note_files(notes)) {
    if (name.find(" (conflict) ") != std::string::npos) copies.push_back(notes / name);
  }
  return copies;
}

class SaveTest : public ::testing::Test {
 protected:
  NoteRecord save(const std::string& id, const std::string& text) {
    auto record = write_note_file(id, text);
    EXPECT_TRUE(record.ok()) << record.error();
    return record.ok() ? *record : NoteRecord{};
  }
  std::string sync_base(const std::string& id) {
    return testing::read_file(*sync_base_path(m_notes, id));
  }

  testing::TempHome m_home;
  fs::path m_notes = m_home.notes();
};

TEST_F(SaveTest, NewNotesAreNamedAfterTheirTitle) {
  testing::write_file(m_notes / "Plans.md", "---\nid: older\n---\nPlans\n");
  NoteRecord plans = save("p2", "# Plans\ntext\n");
  EXPECT_EQ(plans.id, "p2");
  EXPECT_EQ(plans.content, "---\nid: p2\n---\n# Plans\ntext\n");
  EXPECT_EQ(testing::read_file(m_notes / "Plans 2.md"), plans.content);
  EXPECT_EQ(sync_base("p2"), plans.content);
  EXPECT_TRUE(is_own_write(m_notes / "Plans 2.md", plans.content));

  save("empty-body", "---\nid: empty-body\n---\n");
  EXPECT_TRUE(fs::exists(m_notes / "empty-body.md"));
  save("a:b", "");  // no title and an id that cannot name a file
  EXPECT_EQ(testing::read_file(m_notes / "Untitled.md"), "---\nid: a:b\n---\n");
  EXPECT_FALSE(sync_base_path(m_notes, "a:b").has_value());
}

TEST_F(SaveTest, TheFrontMatterIdWins) {
  save("n1", note_text("n1", "One"));
  NoteRecord record = save("other", note_text("n1", "One", {{2, "changed"}}));
  EXPECT_EQ(record.id, "n1");
  EXPECT_EQ(note_files(m_notes), std::vector<std::string>{"One.md"});
  EXPECT_NE(testing::read_file(m_notes / "One.md").find("changed"), std::string::npos);
}

TEST_F(SaveTest, InvalidIdWritesNothing) {
  for (const std::string id : {"", "   ", "\nx"}) {
    auto record = write_note_file(id, "# Title\n");
    ASSERT_FALSE(record.ok());
    EXPECT_EQ(record.error(), "Could not write note file: Invalid note id");
  }
  EXPECT_TRUE(note_files(m_notes).empty());
}

TEST_F(SaveTest, ATitleChangeRenamesTheFile) {
  save("n1", note_text("n1", "Old title"));
  NoteRecord record = save("n1", note_text("n1", "New title"));
  EXPECT_EQ(note_files(m_notes), std::vector<std::string>{"New title.md"});
  EXPECT_EQ(record.title, "New title");
  EXPECT_EQ(record.content, testing::read_file(m_notes / "New title.md"));
}

TEST_F(SaveTest, AFileNamedAfterTheIdWithoutItsIdLineIsNotTheNote) {
  const std::vector<std::string> strangers = {
      "someone's plain file\nline two\n",
      "---\ntags: [x]\n---\nsomeone's file with tags\n",
      "---\nid:\n---\nan empty id line\n",
  };
  for (const std::string& stranger : strangers) {
    SCOPED_TRACE(stranger);
    testing::TempHome home;
    const fs::path notes = home.notes();
    testing::write_file(notes / "Mine.md", note_text("n1", "Mine"));
    testing::write_file(notes / "n1.md", stranger);
    ASSERT_TRUE(write_note_file("n1", note_text("n1", "Mine")).ok());
    ASSERT_TRUE(set_sync_base("n1", note_text("n1", "Mine")).ok());
    for (const std::string title : {"Mine", "Renamed"}) {
      auto record = write_note_file("n1", note_text("n1", title, {{2, "typed"}}));
      ASSERT_TRUE(record.ok()) << record.error();
      EXPECT_EQ(record->content, note_text("n1", title, {{2, "typed"}}));
      EXPECT_EQ(testing::read_file(notes / (title + ".md")), record->content);
    }
    EXPECT_EQ(testing::read_file(notes / "n1.md"), stranger);
    EXPECT_EQ(note_files(notes), (std::vector<std::string>{"Renamed.md", "n1.md"}));
  }
}

TEST_F(SaveTest, OutsideChangeOnAnotherLineIsMerged) {
  save("n1", note_text("n1", "T"));
  const std::string theirs = note_text("n1", "T", {{10, "line 10 from outside"}});
  testing::write_file(m_notes / "T.md", theirs);

  const std::string ours = note_text("n1", "T", {{2, "line 2 from the page"}});
  NoteRecord record = save("n1", ours);
  const std::string merged =
      note_text("n1", "T", {{2, "line 2 from the page"}, {10, "line 10 from outside"}});
  EXPECT_EQ(record.content, merged);
  EXPECT_NE(record.content, ours);
  EXPECT_EQ(testing::read_file(m_notes / "T.md"), merged);
  EXPECT_EQ(sync_base("n1"), merged);
  EXPECT_EQ(note_files(m_notes), std::vector<std::string>{"T.md"});
}

TEST_F(SaveTest, ANoteHoldingANulMergesOutsideChanges) {
  const std::string nul_line("a NUL \0 in the text", 19);
  save("n1", note_text("n1", "T", {{5, nul_line}}));
  testing::write_file(m_notes / "T.md", note_text("n1", "T", {{5, nul_line}, {10, "outside"}}));
  NoteRecord record = save("n1", note_text("n1", "T", {{5, nul_line}, {2, "page"}}));
  EXPECT_EQ(record.content, note_text("n1", "T", {{5, nul_line}, {2, "page"}, {10, "outside"}}));
  EXPECT_EQ(note_files(m_notes), std::vector<std::string>{"T.md"});
}

TEST_F(SaveTest, LinesWrittenIntoTheOldFileAfterTheRenameAreKept) {
  save("n1", note_text("n1", "T"));
  const fs::path note = m_notes / "T.md";
  // Another program opened the note before the save and writes once the
  // save has put its new file in place.
  const int fd = ::open(note.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct stat opened;
  ASSERT_EQ(::fstat(fd, &opened), 0);
  std::thread late_writer([&] {
    struct stat now;
    while (::stat(note.c_str(), &now) == 0 && now.st_ino == opened.st_ino) {
    }
    const std::string line = "late line\n";
    EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ::close(fd);
  });
  NoteRecord record = save("n1", note_text("n1", "T", {{2, "from the page"}}));
  late_writer.join();
  const std::string expected = note_text("n1", "T", {{2, "from the page"}}) + "late line\n";
  EXPECT_EQ(record.content, expected);
  EXPECT_EQ(testing::read_file(note), expected);
}

TEST_F(SaveTest, NoMergeWithoutSyncBaseOrOutsideChange) {
  save("n1", note_text("n1", "T"));
  // The file already holds the incoming text: nothing to merge.
  testing::write_file(m_notes / "T.md", note_text("n1", "T", {{5, "same"}}));
  EXPECT_EQ(save("n1", note_text("n1", "T", {{5, "same"}})).content,
            note_text("n1", "T", {{5, "same"}}));

  // Without a sync-base copy the incoming text replaces an outside change.
  fs::remove(*sync_base_path(m_notes, "n1"));
  testing::write_file(m_notes / "T.md", note_text("n1", "T", {{10, "outside"}}));
  EXPECT_EQ(save("n1", note_text("n1", "T", {{2, "page"}})).content,
            note_text("n1", "T", {{2, "page"}}));
}

TEST_F(SaveTest, SameLineChangedOnBothSidesWritesAConflictCopy) {
  save("n1", note_text("n1", "T"));
  const std::string theirs = note_text("n1", "T", {{2, "outside"}});
  testing::write_file(m_notes / "T.md", theirs);

  const std::string ours = note_text("n1", "T", {{2, "page"}});
  NoteRecord record = save("n1", ours);
  EXPECT_EQ(record.content, theirs);
  EXPECT_EQ(testing::read_file(m_notes / "T.md"), theirs);
  const std::string name = copy_name("T", "n1", ours);
  EXPECT_EQ(note_files(m_notes), (std::vector<std::string>{name, "T.md"}));

  const std::string copy = testing::read_file(m_notes / name);
  auto copy_id = front_matter_id(copy);
  ASSERT_TRUE(copy_id.has_value());
  EXPECT_EQ(*copy_id, conflict_copy_id("n1", ours));
  EXPECT_TRUE(std::regex_match(
      *copy_id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  // This computer and the time; the dropped id line leaves its (empty) inner
  // text behind the new lines.
  EXPECT_TRUE(std::regex_match(
      copy, std::regex("---\nid: " + *copy_id +
                       "\nconflict_of: n1\nconflict_from: [^\n]+\nconflict_at: "
                       "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n\n---\n[^]*")));
  EXPECT_TRUE(copy.ends_with(std::string(strip_front_matter(ours))));
  EXPECT_EQ(sync_base(*copy_id), copy);
  EXPECT_TRUE(is_own_write(m_notes / name, copy));

  // A new conflict while the first copy exists has a name of its own.
  testing::write_file(m_notes / "T.md", note_text("n1", "T", {{3, "outside again"}}));
  const std::string again = note_text("n1", "T", {{2, "outside"}, {3, "page again"}});
  save("n1", again);
  std::vector<std::string> names{name, copy_name("T", "n1", again), "T.md"};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(note_files(m_notes), names);

  // The same text losing again is the same copy: nothing new.
  testing::write_file(m_notes / "T.md", note_text("n1", "T", {{2, "outside 3"}}));
  save("n1", ours);
  EXPECT_EQ(note_files(m_notes).size(), 3u);
  EXPECT_EQ(testing::read_file(m_notes / name), copy);
}

// The names of the files in `folder` opened while `work` runs.
std::set<std::string> files_opened_in(const fs::path& folder, const std::function<void()>& work) {
  FileDescriptor watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  EXPECT_GE(watch.get(), 0);
  EXPECT_GE(::inotify_add_watch(watch.get(), folder.c_str(), IN_OPEN), 0);
  work();
  std::set<std::string> names;
  alignas(inotify_event) char buffer[64 * 1024];
  ssize_t n;
  // The kernel queues each event at the open itself.
  while ((n = ::read(watch.get(), buffer, sizeof buffer)) > 0) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if (event->len > 0) names.insert(event->name);
      p += sizeof(inotify_event) + event->len;
    }
  }
  return names;
}

TEST(FirstSave, ANoteWhoseFileTheStoreKnowsIsSavedWithoutReadingOtherNotes) {
  struct Case {
    const char* name;
    // Gives the note its file and answers its id and file.
    std::function<std::pair<std::string, fs::path>(const fs::path&)> place;
  };
  auto start = [] { ASSERT_TRUE(initialize_notes_store().ok()); };
  const std::vector<Case> cases = {
      {"found at start-up",
       [&](const fs::path& notes) {
         testing::write_file(notes / "Found.md", note_text("found", "Found"));
         start();
         return std::pair{std::string("found"), notes / "Found.md"};
       }},
      {"restored from the archive",
       [&](const fs::path& notes) {
         testing::write_file(archived_folder(notes) / "Old.md", note_text("old", "Old"));
         start();
         EXPECT_TRUE(restore_archived_note("old").ok());
         return std::pair{std::string("old"), notes / "Old.md"};
       }},
      {"a conflict copy a save wrote",
       [&](const fs::path& notes) {
         testing::write_file(notes / "Clash.md", note_text("clash", "Clash"));
         start();
         testing::write_file(notes / "Clash.md", note_text("clash", "Clash", {{2, "outside"}}));
         EXPECT_TRUE(write_note_file("clash", note_text("clash", "Clash", {{2, "page"}})).ok());
         const fs::path copy =
             notes / copy_name("Clash", "clash", note_text("clash", "Clash", {{2, "page"}}));
         return std::pair{front_matter_id(testing::read_file(copy)).value_or(""), copy};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempHome home;
    const fs::path notes = home.notes();
    for (int i = 0; i < 5; ++i) {
      testing::write_file(notes / ("Other " + std::to_string(i) + ".md"),
                          note_text("other-" + std::to_string(i), "Other " + std::to_string(i)));
    }
    const auto [id, file] = c.place(notes);
    ASSERT_FALSE(id.empty());
    const std::string text = testing::read_file(file) + "typed\n";
    ASSERT_NE(text, "typed\n");
    const std::set<std::string> opened = files_opened_in(notes, [&] {
      Result<NoteRecord> saved = write_note_file(id, text);
      EXPECT_TRUE(saved.ok()) << saved.error();
    });
    std::vector<std::string> others_read;
    for (const std::string& name : opened) {
      if (name.starts_with("Other ")) others_read.push_back(name);
    }
    EXPECT_EQ(others_read, std::vector<std::string>{});
    const std::optional<fs::path> saved_file = find_note_file(notes, id);
    ASSERT_TRUE(saved_file.has_value());
    EXPECT_EQ(testing::read_file(*saved_file), text);
  }
}

TEST_F(SaveTest, ARetryAfterAFailedConflictSaveWritesNoSecondCopy) {
  save("n1", note_text("n1", "T"));
  const std::string theirs = note_text("n1", "T", {{2, "outside"}, {12, std::string(400, 'x')}});
  testing::write_file(m_notes / "T.md", theirs);
  const std::string ours = note_text("n1", "T", {{2, "page"}});

  // The copy is written, then the note's own (longer) write fails.
  {
    testing::FileSizeLimit limit(theirs.size() - 1);
    ASSERT_FALSE(write_note_file("n1", ours).ok());
  }
  EXPECT_EQ(note_files(m_notes), (std::vector<std::string>{copy_name("T", "n1", ours), "T.md"}));

  // The page sends the same text again 450 ms later.
  EXPECT_EQ(save("n1", ours).content, theirs);
  EXPECT_EQ(note_files(m_notes), (std::vector<std::string>{copy_name("T", "n1", ours), "T.md"}));
  EXPECT_EQ(sync_base("n1"), theirs);
}

TEST_F(SaveTest, ConflictCopyDropsEveryIdAndOriginLineAndNamesTheLiveNote) {
  struct Row {
    const char* name;
    bool original_live;  // the note n1 is a copy of, n0, is live
    const char* conflict_of;
  };
  const Row rows[] = {
      {"a copy of a gone note names the copy", false, "n1"},
      {"a copy of a copy names the note", true, "n0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(m_notes);
    fs::create_directories(m_notes);
    if (row.original_live) save("n0", "---\nid: n0\n---\nbase\n");
    save("n1", "---\nid: n1\nconflict_of: n0\ntags: [a]\n---\nbase\n");
    testing::write_file(m_notes / "base 2.md",
                        "---\nid: n1\nconflict_of: n0\ntags: [a]\n---\nbase outside\n");
    if (!row.original_live) fs::rename(m_notes / "base 2.md", m_notes / "base.md");
    save("n1", "---\nid: n1\nconflict_of: n0\ntags: [a]\nid: stray\nconflict_from: X\n---\nbase page\n");
    const std::vector<fs::path> copies = conflict_copies(m_notes);
    ASSERT_EQ(copies.size(), 1u);
    const std::string copy = testing::read_file(copies[0]);
    auto fm = split_front_matter(copy);
    ASSERT_TRUE(fm.has_value());
    EXPECT_TRUE(std::regex_match(
        std::string(fm->inner),
        std::regex(std::string("id: [0-9a-f-]{36}\nconflict_of: ") + row.conflict_of +
                   "\nconflict_from: [^\n]+\nconflict_at: [^\n]+\ntags: \\[a\\]")))
        << fm->inner;
  }
}

TEST_F(SaveTest, AdjacentLineEditsConflict) {
  // The line merge treats changes on neighbouring lines as one hunk.
  const std::string base = note_text("n1", "T");
  EXPECT_FALSE(merge_texts(base, note_text("n1", "T", {{2, "mine"}}),
                           note_text("n1", "T", {{3, "theirs"}})));
  EXPECT_TRUE(merge_texts(base, note_text("n1", "T", {{2, "mine"}}),
                          note_text("n1", "T", {{4, "theirs"}})));
  EXPECT_EQ(merge_texts(base, base, note_text("n1", "T", {{3, "theirs"}})),
            note_text("n1", "T", {{3, "theirs"}}));
}

TEST_F(SaveTest, PreserveMtimeKeepsTheModificationTimeToTheNanosecond) {
  save("n1", note_text("n1", "T"));
  const struct timespec old_time = {1'600'000'000, 123'456'789};
  const struct timespec times[2] = {{0, UTIME_OMIT}, old_time};
  ASSERT_EQ(::utimensat(AT_FDCWD, (m_notes / "T.md").c_str(), times, 0), 0);

  auto record = write_note_preserve_mtime("n1", note_text("n1", "Renamed", {{4, "pinned"}}));
  ASSERT_TRUE(record.ok()) << record.error();
  EXPECT_EQ(record->updated_at, "1600000000123");
  struct stat st;
  ASSERT_EQ(::stat((m_notes / "Renamed.md").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, old_time.tv_sec);
  EXPECT_EQ(st.st_mtim.tv_nsec, old_time.tv_nsec);
  EXPECT_FALSE(fs::exists(m_notes / "T.md"));

  // A new note keeps the time of its write.
  auto fresh = write_note_preserve_mtime("n2", "# Fresh\n");
  ASSERT_TRUE(fresh.ok());
  EXPECT_EQ(fresh->updated_at, read_note_record(m_notes / "Fresh.md")->updated_at);
  EXPECT_GT(std::stoll(fresh->updated_at), 1'600'000'000'123);
}

TEST_F(SaveTest, SetSyncBase) {
  // An id that sanitizing changes still keys the copy the save reads.
  const std::string id = "n*1";
  const std::string base = note_text(id, "T");
  testing::write_file(m_notes / "T.md", note_text(id, "T", {{10, "outside"}}));
  ASSERT_TRUE(set_sync_base(id, base).ok());
  EXPECT_EQ(sync_base(id), base);
  EXPECT_EQ(save(id, note_text(id, "T", {{2, "page"}})).content,
            note_text(id, "T", {{2, "page"}, {10, "outside"}}));

  // Stored unchanged, without an id line.
  ASSERT_TRUE(set_sync_base("plain", "no front matter").ok());
  EXPECT_EQ(sync_base("plain"), "no front matter");

  Status dots = set_sync_base("...", "x");
  ASSERT_FALSE(dots.ok());
  EXPECT_EQ(dots.error(), "Invalid note id");

  // No copy for an id that cannot name a file, and a failed write: both null.
  EXPECT_TRUE(set_sync_base("a:b", "x").ok());
  fs::create_directories(sync_base_folder(m_notes) / "blocked.md" / "inner");
  EXPECT_TRUE(set_sync_base("blocked", "x").ok());
  EXPECT_TRUE(fs::is_directory(sync_base_folder(m_notes) / "blocked.md" / "inner"));

  // A copy that cannot be rewritten is removed rather than left stale, and
  // no temporary file stays behind.
  ASSERT_TRUE(set_sync_base("stale", "old").ok());
  {
    testing::FileSizeLimit limit(4);
    EXPECT_TRUE(set_sync_base("stale", "longer text").ok());
  }
  EXPECT_FALSE(fs::exists(sync_base_folder(m_notes) / "stale.md"));
  for (const auto& entry : fs::directory_iterator(sync_base_folder(m_notes))) {
    EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path();
  }
}

TEST(SaveWithTwoFiles, ASecondFileOfTheNoteIsSettledAndNoCounterNameIsMade) {
  const std::string old_text = note_text("n1", "Old");
  const std::string new_text = note_text("n1", "New");
  const std::string remote = note_text("n1", "Old") + "remote line\n";
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::string base;
    std::string incoming;
    std::string note;  // the file that holds the note afterwards
    std::string stored;
  };
  const Case cases[] = {
      {"a killed rename's old file, found first", {{"A old.md", old_text}, {"New.md", new_text}},
       old_text, new_text + "typed\n", "New.md", new_text + "typed\n"},
      {"a killed rename's old file, found last", {{"Z old.md", old_text}, {"New.md", new_text}},
       old_text, new_text + "typed\n", "New.md", new_text + "typed\n"},
      {"the old name back with a remote edit", {{"Old.md", remote}, {"New.md", new_text}}, new_text,
       new_text + "typed\n", "New.md", new_text + "typed\n"},
      {"the page showing the old name's text", {{"Old.md", remote}, {"New.md", new_text}},
       new_text, remote + "typed\n", "Old.md", remote + "typed\n"},
      {"a copy of the note", {{"New.md", new_text}, {"New copy.md", new_text}}, new_text,
       new_text + "typed\n", "New.md", new_text + "typed\n"},
      {"a sync program's conflict file while the title changes",
       {{"Old.md", old_text}, {"Old.sync-conflict-20240101-120000-ABCDEFG.md", remote}}, old_text,
       note_text("n1", "Renamed"), "Renamed.md", note_text("n1", "Renamed") + "remote line\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempHome home;
    const fs::path notes = home.notes();
    for (const auto& [name, text] : c.files) testing::write_file(notes / name, text);
    testing::write_file(*sync_base_path(notes, "n1"), c.base);
    auto record = write_note_file("n1", c.incoming);
    ASSERT_TRUE(record.ok()) << record.error();
    EXPECT_EQ(record->content, c.stored);

    std::string all;
    int carriers = 0;
    for (const std::string& name : note_files(notes)) {
      const std::string text = testing::read_file(notes / name);
      all += text;
      EXPECT_EQ(name.find(" 2.md"), std::string::npos) << name;
      if (front_matter_id(text) == "n1") {
        ++carriers;
        EXPECT_EQ(name, c.note);
      }
    }
    EXPECT_EQ(carriers, 1);
    EXPECT_EQ(testing::read_file(notes / c.note), c.stored);
    // Whatever another program wrote stays in a live note.
    for (const auto& [name, text] : c.files) {
      for (const std::string line : {"remote line\n"}) {
        if (text.find(line) != std::string::npos) {
          EXPECT_NE(all.find(line), std::string::npos) << name;
        }
      }
    }
  }
}

TEST(SaveWithoutSyncBase, ASyncBaseThatCannotBeWrittenLosesNoText) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& copies)> block;
  };
  std::vector<Case> cases = {
      {"a file where the sync-base folder goes",
       [](const fs::path& copies) {
         fs::remove_all(copies);
         testing::write_file(copies, "not a folder");
       }},
      {"a folder where the note's copy goes",
       [](const fs::path& copies) {
         fs::remove_all(copies / "n1.md");
         fs::create_directories(copies / "n1.md" / "inner");
       }},
      {"a folder where the copy's temporary file goes",
       [](const fs::path& copies) { fs::create_directories(copies / ".n1.md.tmp" / "inner"); }},
  };
  if (::geteuid() != 0) {
    cases.push_back({"a sync-base folder without write access", [](const fs::path& copies) {
                       fs::permissions(copies, fs::perms::owner_write, fs::perm_options::remove);
                     }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempHome home;
    const fs::path notes = home.notes();
    const fs::path copies = sync_base_folder(notes);
    ASSERT_TRUE(write_note_file("n1", note_text("n1", "T")).ok());
    c.block(copies);
    // The page types on: each save stores what it sent.
    for (int line = 2; line <= 4; ++line) {
      const std::string typed = note_text("n1", "T", {{line, "typed " + std::to_string(line)}});
      auto record = write_note_file("n1", typed);
      ASSERT_TRUE(record.ok()) << record.error();
      EXPECT_EQ(record->content, typed);
    }
    // Another program changes line 10 meanwhile: merged, not overwritten.
    testing::write_file(notes / "T.md", note_text("n1", "T", {{4, "typed 4"}, {10, "outside"}}));
    auto record = write_note_file("n1", note_text("n1", "T", {{4, "typed 4"}, {5, "typed 5"}}));
    ASSERT_TRUE(record.ok()) << record.error();
    EXPECT_EQ(record->content,
              note_text("n1", "T", {{4, "typed 4"}, {5, "typed 5"}, {10, "outside"}}));
    EXPECT_EQ(note_files(notes), std::vector<std::string>{"T.md"});
    std::error_code ignored;
    fs::permissions(copies, fs::perms::owner_all, fs::perm_options::add, ignored);
  }
}

// A second process saving the same note, started at `fork` with what this
// one knew; it runs `act` and ends. REQUIRES: no other thread runs.
void in_other_process(const std::function<void()>& act) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    act();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SaveTest, AnotherProcessSavingTheNoteDoesNotBecomeThisOnesAncestor) {
  const std::string base = note_text("n1", "T");
  save("n1", base);
  in_other_process([&] {
    // Another instance showing the note saves its own edit.
    ASSERT_TRUE(set_sync_base("n1", base).ok());
    ASSERT_TRUE(write_note_file("n1", note_text("n1", "T", {{12, "other instance"}})).ok());
  });
  EXPECT_EQ(sync_base("n1"), note_text("n1", "T", {{12, "other instance"}}));

  // This one typed on from the text it knew: both edits are kept.
  NoteRecord record = save("n1", note_text("n1", "T", {{2, "this instance"}}));
  EXPECT_EQ(record.content, note_text("n1", "T", {{2, "this instance"}, {12, "other instance"}}));

  // Both changed the same line: the other's text stays, this one's is copied.
  in_other_process([&] {
    ASSERT_TRUE(write_note_file("n1", note_text("n1", "T", {{2, "this instance"}, {3, "other"},
                                                             {12, "other instance"}}))
                    .ok());
  });
  record = save("n1", note_text("n1", "T", {{2, "this instance"}, {3, "mine"}, {12, "other instance"}}));
  EXPECT_EQ(record.content,
            note_text("n1", "T", {{2, "this instance"}, {3, "other"}, {12, "other instance"}}));
  ASSERT_EQ(conflict_copies(m_notes).size(), 1u);
  EXPECT_EQ(note_files(m_notes).size(), 2u);
  EXPECT_NE(testing::read_file(conflict_copies(m_notes)[0]).find("mine"), std::string::npos);
}

TEST_F(SaveTest, AnAncestorMovedByAProcessThatNeverSavedHereKeepsBothTexts) {
  // Start-up here saw the copy; another process then saved the note.
  const std::string base = note_text("n1", "T");
  testing::write_file(m_notes / "T.md", base);
  testing::write_file(*sync_base_path(m_notes, "n1"), base);
  ASSERT_EQ(read_sync_base(m_notes, "n1"), base);
  in_other_process([&] {
    ASSERT_TRUE(write_note_file("n1", note_text("n1", "T", {{12, "other instance"}})).ok());
  });
  NoteRecord record = save("n1", note_text("n1", "T", {{2, "this instance"}}));
  EXPECT_EQ(record.content, note_text("n1", "T", {{12, "other instance"}}));
  ASSERT_EQ(conflict_copies(m_notes).size(), 1u);
  EXPECT_EQ(note_files(m_notes).size(), 2u);
  EXPECT_NE(testing::read_file(conflict_copies(m_notes)[0]).find("this instance"),
            std::string::npos);

  // Typed on top of what the other process stored: nothing of it is lost.
  testing::TempHome other_home;
  const fs::path notes = other_home.notes();
  testing::write_file(notes / "T.md", base);
  testing::write_file(*sync_base_path(notes, "n1"), base);
  ASSERT_EQ(read_sync_base(notes, "n1"), base);
  in_other_process([&] {
    ASSERT_TRUE(write_note_file("n1", note_text("n1", "T", {{12, "other instance"}})).ok());
  });
  const std::string on_top = note_text("n1", "T", {{12, "other instance"}}) + "typed\n";
  auto typed = write_note_file("n1", on_top);
  ASSERT_TRUE(typed.ok()) << typed.error();
  EXPECT_EQ(typed->content, on_top);
  EXPECT_EQ(note_files(notes), std::vector<std::string>{"T.md"});
}

TEST_F(SaveTest, ACrlfNoteMergesOnLfTextAndStaysCrlf) {
  // As start-up leaves a CR LF note: its id block added with LFs, its body
  // with CR LFs, its sync-base copy the raw text.
  const std::string on_disk = "---\nid: c1\n---\n# Crlf\r\none\r\ntwo\r\n";
  testing::write_file(m_notes / "Crlf.md", on_disk);
  testing::write_file(*sync_base_path(m_notes, "c1"), on_disk);

  // The page sends LF text: only the added line changes, no conflict.
  NoteRecord typed = save("c1", "---\nid: c1\n---\n# Crlf\none\ntwo\nthree\n");
  const std::string stored = "---\nid: c1\n---\n# Crlf\r\none\r\ntwo\r\nthree\r\n";
  EXPECT_EQ(testing::read_file(m_notes / "Crlf.md"), stored);
  EXPECT_EQ(typed.content, stored);

  // Another program changes a line in CR LF; the page types on: merged.
  testing::write_file(m_notes / "Crlf.md",
                      "---\nid: c1\n---\n# Crlf\r\nONE\r\ntwo\r\nthree\r\n");
  save("c1", "---\nid: c1\n---\n# Crlf\none\ntwo\nthree\nfour\n");
  EXPECT_EQ(testing::read_file(m_notes / "Crlf.md"),
            "---\nid: c1\n---\n# Crlf\r\nONE\r\ntwo\r\nthree\r\nfour\r\n");
  EXPECT_EQ(note_files(m_notes), std::vector<std::string>{"Crlf.md"});

  // An LF note stays LF.
  save("l1", "---\nid: l1\n---\n# Lf\none\n");
  save("l1", "---\nid: l1\n---\n# Lf\none\ntwo\n");
  EXPECT_EQ(testing::read_file(m_notes / "Lf.md"), "---\nid: l1\n---\n# Lf\none\ntwo\n");
}

TEST_F(SaveTest, LongNamesAndIdsStayWithinTheNameLimit) {
  // An untitled note whose stem leaves no room for ".tmp" in the old rule.
  const std::string untitled(250, 'u');
  testing::write_file(m_notes / (untitled + ".md"), "---\nid: u1\n---\n");
  save("u1", "---\nid: u1\n---\n \nbody\n");
  EXPECT_EQ(testing::read_file(m_notes / (untitled + ".md")), "---\nid: u1\n---\n \nbody\n");

  // A long id names the file only as far as a stem's bytes may reach.
  const std::string long_id(240, 'i');
  NoteRecord record = save(long_id, " \nbody\n");
  EXPECT_EQ(record.id, long_id);
  EXPECT_EQ(testing::read_file(m_notes / (std::string(200, 'i') + ".md")),
            "---\nid: " + long_id + "\n---\n \nbody\n");
  EXPECT_EQ(save(long_id, "---\nid: " + long_id + "\n---\n \nagain\n").content,
            "---\nid: " + long_id + "\n---\n \nagain\n");
  EXPECT_EQ(note_files(m_notes).size(), 2u);
}

TEST_F(SaveTest, WriteFailuresGiveTheirTexts) {
  // The note file.
  {
    testing::FileSizeLimit limit(8);
    auto blocked = write_note_file("n1", note_text("n1", "T"));
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error(), "Could not write note file: File too large");
  }
  EXPECT_FALSE(fs::exists(*sync_base_path(m_notes, "n1")));
  EXPECT_EQ(note_files(m_notes), std::vector<std::string>{});

  // The conflict copy: the note and its sync-base copy stay as they were.
  save("n1", note_text("n1", "T"));
  const std::string theirs = note_text("n1", "T", {{2, "outside"}});
  testing::write_file(m_notes / "T.md", theirs);
  {
    testing::FileSizeLimit limit(theirs.size() + 4);  // the copy is longer
    auto conflict = write_note_file("n1", note_text("n1", "T", {{2, "page"}}));
    ASSERT_FALSE(conflict.ok());
    EXPECT_EQ(conflict.error(), "Could not write note file: File too large");
  }
  EXPECT_EQ(testing::read_file(m_notes / "T.md"), theirs);
  EXPECT_EQ(sync_base("n1"), note_text("n1", "T"));

  // A folder named after the id is no note file: never written or removed.
  fs::create_directories(m_notes / "n2.md" / "inside");
  testing::write_file(m_notes / "n2.md" / "inside" / "x", "x");
  save("n2", note_text("n2", "Second"));
  save("n2", note_text("n2", "Second", {{2, "again"}}));
  EXPECT_TRUE(fs::exists(m_notes / "n2.md" / "inside" / "x"));
  EXPECT_EQ(testing::read_file(m_notes / "Second.md"), note_text("n2", "Second", {{2, "again"}}));
  EXPECT_FALSE(fs::exists(m_notes / "Second 2.md"));

  // The notes folder itself.
  fs::remove_all(m_home.home() / "Documents");
  testing::write_file(m_home.home() / "Documents", "a file");
  auto folder = write_note_file("n3", "# x\n");
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "Could not create notes folder: Not a directory");
}

}  // namespace
}  // namespace solvane

namespace solvane {
namespace {

mode_t file_mode(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

std::string user_attribute(const fs::path& path) {
  char value[64];
  const ssize_t n = ::getxattr(path.c_str(), "user.colour", value, sizeof value);
  return n < 0 ? "" : std::string(value, static_cast<std::size_t>(n));
}

// A note keeps its mode and its user attributes across a save in place, a
// save under a new title and a conflict copy; its versions are private.
TEST_F(SaveTest, ANoteKeepsItsModeAndAttributesAcrossEverySave) {
  for (const mode_t mode : {0600, 0444, 0660}) {
    SCOPED_TRACE(mode);
    testing::TempHome home;
    const fs::path notes = home.notes();
    save("m1", note_text("m1", "Private"));
    ::chmod((notes / "Private.md").c_str(), mode);
    const bool has_attributes =
        ::setxattr((notes / "Private.md").c_str(), "user.colour", "red", 3, 0) == 0;

    save("m1", note_text("m1", "Private", {{3, "edited"}}));
    EXPECT_EQ(file_mode(notes / "Private.md"), mode);
    save("m1", note_text("m1", "Renamed", {{3, "edited"}}));
    EXPECT_EQ(file_mode(notes / "Renamed.md"), mode);
    testing::write_file(notes / "Renamed.md", note_text("m1", "Renamed", {{3, "outside"}}));
    ::chmod((notes / "Renamed.md").c_str(), mode);
    if (has_attributes) ::setxattr((notes / "Renamed.md").c_str(), "user.colour", "red", 3, 0);
    save("m1", note_text("m1", "Renamed", {{3, "page"}}));
    const std::vector<fs::path> copies = conflict_copies(notes);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(file_mode(copies.front()), mode);
    if (has_attributes) {
      EXPECT_EQ(user_attribute(notes / "Renamed.md"), "red");
      EXPECT_EQ(user_attribute(copies.front()), "red");
    }

    auto version = save_note_version("m1", note_text("m1", "Renamed"));
    ASSERT_TRUE(version.ok()) << version.error();
    EXPECT_EQ(file_mode(versions_folder(notes, "m1") / (version->version->id + ".md")), 0600);
  }
}

}  // namespace
}  // namespace solvane
