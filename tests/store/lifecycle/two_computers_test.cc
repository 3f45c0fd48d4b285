// Two computers share one folder through a sync program: each takes in the
// same files, in its own order and with its own history of the note, and
// both must end with the same files without talking to each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/lifecycle/notes_loading.h"
#include "store/note/front_matter.h"
#include "store/note/save.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

std::string note_text(const std::string& title, const std::map<int, std::string>& changes = {},
                      const std::string& tail = "") {
  std::vector<std::string> lines = {"# " + title};
  for (int i = 2; i <= 12; ++i) lines.push_back("line " + std::to_string(i));
  for (const auto& [number, text] : changes) lines[number - 1] = text;
  std::string out = "---\nid: shared\n---\n";
  for (const std::string& line : lines) out += line + "\n";
  return out + tail;
}

// The note files of `notes` by name with their texts.
std::map<std::string, std::string> files_of(const fs::path& notes) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(notes)) {
    if (entry.path().extension() == ".md") {
      files[entry.path().filename().string()] = testing::read_file(entry.path());
    }
  }
  return files;
}

class Computer {
 public:
  explicit Computer(fs::path notes) : m_notes(std::move(notes)) { fs::create_directories(m_notes); }

  // Typed here: each text saved in turn, as the page's save queue does.
  void type(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) ASSERT_TRUE(save_note_content(m_notes, "shared", text).ok());
  }
  // Written by the sync program.
  void receive(const std::string& name, const std::string& text) {
    testing::write_file(m_notes / name, text);
  }
  void receive_removal(const std::string& name) { fs::remove(m_notes / name); }
  // The page reconciles after the watcher's report.
  void reconcile() { ASSERT_TRUE(load_notes_folder(m_notes).ok()); }
  std::map<std::string, std::string> files() const { return files_of(m_notes); }

 private:
  fs::path m_notes;
};

constexpr char kConflictName[] = "Shared.sync-conflict-20240102-130405-BBBBBBB.md";

TEST(TwoComputers, TakeInOneConflictTheSameWayInAnyOrder) {
  const std::string start = note_text("Shared");
  struct Row {
    const char* name;
    std::vector<std::string> typed_a;  // after `start`; the last one wins the sync
    std::vector<std::string> typed_b;  // after `start`; the last one loses
    std::string winner_name;           // the note's file name after A's last save
    std::string expected;              // the note afterwards; empty: a copy of B's text
  };
  const Row rows[] = {
      {"different lines merge",
       {note_text("Shared", {{2, "a"}}), note_text("Shared", {{2, "a two"}})},
       {note_text("Shared", {{9, "b"}}), note_text("Shared", {{9, "b nine"}})},
       "Shared.md",
       note_text("Shared", {{2, "a two"}, {9, "b nine"}})},
      {"the same line is one copy",
       {note_text("Shared", {{2, "a"}})},
       {note_text("Shared", {{2, "b"}})},
       "Shared.md",
       ""},
      {"a retitle against an appended line merges under the new name",
       {note_text("Renamed")},
       {note_text("Shared", {}, "appended\n")},
       "Renamed.md",
       note_text("Renamed", {}, "appended\n")},
  };
  // The sync program delivers the two files in either order.
  for (bool note_first : {true, false}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (note_first ? ", note first" : ", conflict file first"));
      testing::TempHome home;
      Computer a(home.notes().parent_path() / "A");
      Computer b(home.notes().parent_path() / "B");
      a.receive("Shared.md", start);
      b.receive("Shared.md", start);
      a.reconcile();
      b.reconcile();
      a.type({start});
      b.type({start});
      a.type(row.typed_a);
      b.type(row.typed_b);
      const std::string winner = row.typed_a.back();
      const std::string loser = row.typed_b.back();
      const bool retitled = row.winner_name != "Shared.md";

      // A keeps its text; the sync program brings B's as a conflict file, or,
      // for a retitle, B's edit of the old name back beside the new one.
      const std::string loser_name = retitled ? "Shared.md" : kConflictName;
      a.receive(loser_name, loser);
      a.reconcile();
      // On B the winner replaces its note and its own text moves aside.
      if (retitled) {
        b.receive(row.winner_name, winner);
        b.reconcile();
      } else if (note_first) {
        b.receive("Shared.md", winner);
        b.reconcile();
        b.receive(kConflictName, loser);
      } else {
        b.receive(kConflictName, loser);
        b.reconcile();
        b.receive("Shared.md", winner);
      }
      b.reconcile();

      const auto on_a = a.files();
      EXPECT_EQ(on_a, b.files());
      EXPECT_EQ(on_a.count(kConflictName), 0u);
      if (!row.expected.empty()) {
        EXPECT_EQ(on_a, (std::map<std::string, std::string>{{row.winner_name, row.expected}}));
      } else {
        ASSERT_EQ(on_a.size(), 2u);
        EXPECT_EQ(on_a.at("Shared.md"), winner);
        const std::string copy_name =
            "Shared (conflict) " + conflict_copy_id("shared", loser).substr(0, 8) + ".md";
        ASSERT_EQ(on_a.count(copy_name), 1u);
        EXPECT_TRUE(on_a.at(copy_name).ends_with(std::string(strip_front_matter(loser))));
        EXPECT_NE(on_a.at(copy_name).find("conflict_from: BBBBBBB\nconflict_at: 2024-01-02T13:04:05\n"),
                  std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace solvane
