#include "store/note/note_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/layout/notes_layout.h"
#include "store/store_commands.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

void write_with_mtime(const fs::path& path, const std::string& text, std::int64_t ms) {
  testing::write_file(path, text);
  const struct timespec times[2] = {{0, UTIME_OMIT},
                                    {ms / 1000, static_cast<long>(ms % 1000) * 1'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

class NoteRecordTest : public ::testing::Test {
 protected:
  testing::TempHome m_home;
  fs::path m_notes = m_home.notes();
};

TEST_F(NoteRecordTest, ReadNoteOfAHandMadeFolder) {
  const std::string trip = "---\nid: trip-1\ntags: [travel, 'rome']\n---\n# Trip\n- pack\n";
  const std::string loose = "Groceries\nmilk\n";
  const std::string crlf = "---\r\nid: c\r\n---\r\nHello\r\n";
  const std::string windows = "---\nid: win\r\ntags: a\r\n---\r\nWindows note\r\nline two\r\n";
  const std::string upper = "---\nid: plan-upper\n---\nPlan\n";
  write_with_mtime(m_notes / "Trip.md", trip, 1'700'000'000'123);
  write_with_mtime(m_notes / "loose.md", loose, 1'600'000'000'000);
  write_with_mtime(m_notes / "crlf.md", crlf, 1'000);
  write_with_mtime(m_notes / "Windows.md", windows, 2'000);
  write_with_mtime(m_notes / "Plan.MD", upper, 3'000);
  testing::write_file(m_notes / ".x.md.icloud", "---\nid: cloud\n---\n");
  testing::write_file(m_notes / "archived" / "Old.md", "---\nid: old-1\n---\nOld\n");

  const std::map<std::string, std::optional<NoteRecord>> golden = {
      {"trip-1", NoteRecord{"trip-1", "Trip", "pack", "1700000000123", {"travel", "rome"}, trip}},
      {"loose", NoteRecord{"loose", "Groceries", "Groceries", "1600000000000", {}, loose}},
      {"crlf", NoteRecord{"crlf", "Untitled", "Hello", "1000", {}, crlf}},
      {"win", NoteRecord{"win", "Windows note", "Windows note", "2000", {"a"}, windows}},
      {"plan-upper", NoteRecord{"plan-upper", "Plan", "Plan", "3000", {}, upper}},
      {"cloud", std::nullopt},
      {"old-1", std::nullopt},
      {"unknown", std::nullopt},
      {"Plan", std::nullopt},
  };
  for (const auto& [id, expected] : golden) {
    SCOPED_TRACE(id);
    auto answer = read_note(id);
    ASSERT_TRUE(answer.ok()) << answer.error();
    ASSERT_EQ(answer->has_value(), expected.has_value());
    if (!expected) continue;
    const NoteRecord& got = **answer;
    EXPECT_EQ(got.id, expected->id);
    EXPECT_EQ(got.title, expected->title);
    EXPECT_EQ(got.excerpt, expected->excerpt);
    EXPECT_EQ(got.updated_at, expected->updated_at);
    EXPECT_EQ(got.tags, expected->tags);
    EXPECT_EQ(got.content, expected->content);
  }
}

TEST_F(NoteRecordTest, ReadNoteFailures) {
  testing::write_file(m_notes / "bad.md", "caf\xe9");
  auto bad = read_note("bad");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "Could not read note: Invalid or incomplete multibyte or wide character");

  // A folder with a note's name is no note.
  fs::create_directories(m_notes / "folder.md");
  auto folder = read_note("folder");
  ASSERT_TRUE(folder.ok());
  EXPECT_FALSE(folder->has_value());

  // A missing notes folder is no error.
  fs::remove_all(m_notes);
  auto missing = read_note("x");
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->has_value());
  EXPECT_FALSE(fs::exists(m_notes));
}

TEST_F(NoteRecordTest, RecordFallbacks) {
  testing::write_file(m_notes / "Stem.md", "text");
  testing::write_file(m_notes / "\xff.md", "text");
  write_with_mtime(m_notes / "Old.md", "", -5'000);
  EXPECT_EQ(read_note_record(m_notes / "Stem.md")->id, "Stem");
  EXPECT_EQ(read_note_record(m_notes / "\xff.md")->id, "untitled");
  EXPECT_EQ(read_note_record(m_notes / "Stem.md")->title, "text");
  auto old = read_note_record(m_notes / "Old.md");
  ASSERT_TRUE(old.ok());
  EXPECT_EQ(old->updated_at, "0");  // before 1970
  EXPECT_EQ(old->title, "Untitled");
  EXPECT_EQ(old->excerpt, "No additional text");
}

TEST_F(NoteRecordTest, FindNoteFile) {
  const std::string cjk_tail = repeat("\u4e2d", 700);  // crosses byte 2,048 mid-character
  const std::map<std::string, std::string> files = {
      {"short.md", "---\nid: other\n---\n"},
      {"a:b.md", "no front matter"},
      {"Colon.md", "---\nid: a:b\n---\n"},
      {"Tab.md", "---\nid: a\tb\n---\n"},
      {"a\tb.md", "---\nid: q\n---\n"},
      {"Slash.md", "---\nid: x/y\n---\n"},
      {"Empty first.md", "---\nid:\nid: second\n---\n"},
      {"Cut.md", "---\nid: cut\nlong: " + cjk_tail + "\n---\n"},
      {"Late.md", "---\nlong: " + repeat("x", 2100) + "\nid: late\n---\n"},
      {"Closed.md", "---\ntags: a\n---\nid: after\n"},
      {"Case.MD", "---\n  id:   Mixed  \n---\n"},
      {"Crlf.md", "---\r\nid: crlf-id\r\n---\r\n"},
      {"text.txt", "---\nid: txt\n---\n"},
      {"plain.md", "plain text named after a note's id\n"},
      {"Plain note.md", "---\nid: plain\n---\n"},
      {"tagged.md", "---\ntags: a\n---\ntagged\n"},
      {"Tagged note.md", "---\nid: tagged\n---\n"},
      {"loose.md", "no note carries this id\n"},
  };
  for (const auto& [name, text] : files) testing::write_file(m_notes / name, text);
  testing::write_file(m_notes / "sub" / "Deep.md", "---\nid: deep\n---\n");

  struct Case {
    std::string id;
    std::optional<std::string> file;
  };
  const std::vector<Case> cases = {
      {"short", std::nullopt},  // the shortcut is confirmed by the id line
      {"other", "short.md"},
      {"a:b", "Colon.md"},
      {"a\tb", "Tab.md"},
      {"x/y", "Slash.md"},
      // The id the file's record carries: the first id line decides, and an
      // id line finds its file wherever the front matter ends.
      {"second", std::nullopt},
      {"Empty first", "Empty first.md"},
      {"cut", "Cut.md"},
      {"late", "Late.md"},
      {"after", std::nullopt},
      {"Mixed", "Case.MD"},
      {"mixed", std::nullopt},
      {"crlf-id", std::nullopt},
      {"txt", std::nullopt},
      {"deep", std::nullopt},
      // A file named after an id without an id line is that note only when
      // no file carries the id.
      {"plain", "Plain note.md"},
      {"tagged", "Tagged note.md"},
      {"loose", "loose.md"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto found = find_note_file(m_notes, c.id);
    ASSERT_EQ(found.has_value(), c.file.has_value());
    if (found) {
      EXPECT_EQ(*found, m_notes / *c.file);
    }
    auto read = find_and_read_note_file(m_notes, c.id);
    ASSERT_EQ(read.has_value(), c.file.has_value());
    if (read) {
      EXPECT_EQ(read->path, m_notes / *c.file);
    }
  }
  EXPECT_EQ(find_note_file(m_home.home() / "missing", "short"), std::nullopt);
}

TEST_F(NoteRecordTest, WithDuplicateIdsTheIndexAnswersWhatTheScanAnswers) {
  for (const char* name : {"One.md", "Two.md", "Three.md"}) {
    testing::write_file(m_notes / name, "---\nid: dup\n---\n");
  }
  // The first of them in listing order, as a scan of the folder finds it.
  std::optional<fs::path> first_listed;
  for (const auto& entry : fs::directory_iterator(m_notes)) {
    if (!first_listed) first_listed = entry.path();
  }
  // A lookup of another id passes every file and remembers the ids it saw.
  EXPECT_EQ(find_note_file(m_notes, "absent"), std::nullopt);
  EXPECT_EQ(find_note_file(m_notes, "dup"), first_listed);
  EXPECT_EQ(find_and_read_note_file(m_notes, "dup")->path, first_listed);
}

TEST_F(NoteRecordTest, FindFollowsFilesThatChangeBetweenLookups) {
  const fs::path first = m_notes / "First.md";
  testing::write_file(first, "---\nid: n1\n---\n");
  ASSERT_EQ(find_note_file(m_notes, "n1"), first);

  const fs::path moved = m_notes / "Moved.md";
  fs::rename(first, moved);
  EXPECT_EQ(find_note_file(m_notes, "n1"), moved);

  testing::write_file(moved, "---\nid: n2\n---\n");
  EXPECT_EQ(find_note_file(m_notes, "n1"), std::nullopt);
  EXPECT_EQ(find_note_file(m_notes, "n2"), moved);
}

TEST_F(NoteRecordTest, LocateSearchesNotesArchivedThenRecentlyDeleted) {
  testing::write_file(m_notes / "A.md", "---\nid: both\n---\nlive");
  testing::write_file(archived_folder(m_notes) / "B.md", "---\nid: both\n---\n");
  testing::write_file(archived_folder(m_notes) / "C.md", "---\nid: arch\n---\n");
  testing::write_file(recently_deleted_folder(m_notes) / "D.md", "---\nid: gone\n---\n");
  EXPECT_EQ(locate_note_file(m_notes, "both"), m_notes / "A.md");
  EXPECT_EQ(locate_note_file(m_notes, "arch"), archived_folder(m_notes) / "C.md");
  EXPECT_EQ(locate_note_file(m_notes, "gone"), recently_deleted_folder(m_notes) / "D.md");
  EXPECT_EQ(locate_note_file(m_notes, "none"), std::nullopt);
}

TEST_F(NoteRecordTest, FolderHasNote) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"empty", {}, false},
      {"only a cloud placeholder", {".a.md.ICLOUD"}, true},
      {"only other text files", {"a.txt", "b.markdown", "c.md.icloud"}, false},
      {"upper-case extension", {"A.MD"}, true},
      {"name not valid UTF-8", {"\xff.md"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = m_home.home() / c.name;
    fs::create_directories(folder);
    for (const std::string& entry : c.entries) testing::write_file(folder / entry, "x");
    auto has = folder_has_note(folder);
    ASSERT_TRUE(has.ok()) << has.error();
    EXPECT_EQ(*has, c.expected);
  }
  fs::create_directories(m_home.home() / "dirs" / "sub.md");
  EXPECT_TRUE(*folder_has_note(m_home.home() / "dirs"));
  EXPECT_FALSE(*folder_has_note(m_home.home() / "missing"));

  testing::write_file(m_home.home() / "plain-file", "x");
  auto listing = folder_has_note(m_home.home() / "plain-file");
  ASSERT_FALSE(listing.ok());
  EXPECT_EQ(listing.error(), "Not a directory");
}

}  // namespace
}  // namespace solvane

namespace solvane {
namespace {

// The lookup, the record, start-up and the save take one id from a file:
// front_matter_id over the whole front matter, wherever it ends.
struct IdRuleCase {
  const char* name;
  std::string text;
  std::string carried;  // the record's id; the lookup finds the file by it
};

TEST(OneIdRule, TheLookupFindsAFileByTheIdItsRecordCarries) {
  const std::string far_tags = "tags: [" + std::string(2100, 'x') + "]\n";
  const std::string long_id(2100, 'q');
  const std::vector<IdRuleCase> cases = {
      {"an empty first id line", "---\nid:\nid: second\n---\n# A\n", "Case"},
      {"a closing of four dashes", "---\ntags: [a]\n----\nid: body\n", "Case"},
      {"no closing line", "---\nid: open\n# A\n", "Case"},
      {"an id past the first 2,048 bytes", "---\n" + far_tags + "id: far\n---\n# Far\n", "far"},
      {"an id of 2,100 bytes", "---\nid: " + long_id + "\n---\n# Long\n", long_id},
  };
  for (const IdRuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempHome home;
    const fs::path notes = home.notes();
    testing::write_file(notes / "Case.md", c.text);
    testing::write_file(notes / "Other.md", "---\nid: other\n---\n# Other\n");
    auto record = read_note_record(notes / "Case.md");
    ASSERT_TRUE(record.ok()) << record.error();
    EXPECT_EQ(record->id, c.carried);
    EXPECT_EQ(find_note_file(notes, c.carried), std::optional<fs::path>(notes / "Case.md"));
    for (const char* other : {"second", "body", "open"}) {
      if (c.carried != other) {
        EXPECT_FALSE(find_note_file(notes, other).has_value()) << other;
      }
    }
    // A save of the note rewrites its one file.
    std::string saved = c.text + "typed\n";
    if (c.carried == "Case") saved = "---\nid: Case\n---\n# Case\ntyped\n";
    auto stored = write_note_file(c.carried, saved);
    ASSERT_TRUE(stored.ok()) << stored.error();
    int carrying = 0;
    for (const auto& entry : fs::directory_iterator(notes)) {
      auto r = read_note_record(entry.path());
      if (r.ok() && r->id == c.carried) ++carrying;
    }
    EXPECT_EQ(carrying, 1);
  }
}

}  // namespace
}  // namespace solvane
