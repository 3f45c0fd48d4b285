#include "shell/commands/first_load.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "shell/commands/command_router.h"
#include "shell/commands/dispatcher.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

std::string initialize() {
  return answer_envelope(route_command({"initialize_notes_store", parse_payload("{}"), "main"}));
}

void write_note(const fs::path& path, const std::string& id) {
  testing::write_file(path, "---\nid: " + id + "\n---\n# " + id + "\n");
}

// A home with a note in each of the three folders.
void fill(const testing::TempHome& home) {
  write_note(home.notes() / "a.md", "a");
  write_note(home.notes() / "archived" / "b.md", "b");
  write_note(home.notes() / ".solvane" / "recently-deleted" / "c.md", "c");
}

// The worker's answer is given as it stands, when nothing changed since:
// what a direct call answers, an error included.
TEST(FirstLoad, GivesItsAnswerWhileNothingChanged) {
  struct Case {
    const char* name;
    std::function<void(const testing::TempHome&)> prepare;
    bool ok;
  } cases[] = {
      {"three folders", fill, true},
      // Its sync-base copies make the metadata folder.
      {"notes alone", [](const testing::TempHome& home) { write_note(home.notes() / "a.md", "a"); }, true},
      {"unreadable archive",
       [](const testing::TempHome& home) { testing::write_file(home.notes() / "archived", "x"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempHome home;
    c.prepare(home);
    std::atomic<int> runs = 0;
    FirstLoad load(home.notes(), [&] {
      ++runs;
      return route_command({"initialize_notes_store", parse_payload("{}"), "main"});
    });
    std::optional<CommandAnswer> taken = load.take();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->ok, c.ok);
    EXPECT_EQ(answer_envelope(*taken), initialize());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(load.take().has_value());  // given once
  }
}

// Whatever the command reads that changes after the mark makes the answer
// stale; the store's own other files do not.
TEST(FirstLoad, ChangesAfterTheMarkMakeItsAnswerStale) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& notes)> change;
    bool stale;
  } cases[] = {
      {"nothing", [](const fs::path&) {}, false},
      {"a new note", [](const fs::path& n) { write_note(n / "new.md", "new"); }, true},
      {"a note's time",
       [](const fs::path& n) {
         const timespec times[2] = {{0, UTIME_OMIT}, {1'600'000'000, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, (n / "a.md").c_str(), times, 0), 0);
       },
       true},
      {"a note removed", [](const fs::path& n) { fs::remove(n / "a.md"); }, true},
      {"a cloud placeholder", [](const fs::path& n) { testing::write_file(n / ".d.md.icloud", ""); }, true},
      {"an archived note", [](const fs::path& n) { write_note(n / "archived" / "x.md", "x"); }, true},
      {"archive removed", [](const fs::path& n) { fs::remove_all(n / "archived"); }, true},
      {"a deleted note",
       [](const fs::path& n) { write_note(n / ".solvane" / "recently-deleted" / "x.md", "x"); }, true},
      {"the notes folder renamed away",
       [](const fs::path& n) {
         fs::rename(n, n.parent_path() / "Elsewhere");
         fs::create_directories(n);
       },
       true},
      {"a temporary file", [](const fs::path& n) { testing::write_file(n / ".e.md.tmp", "e"); }, false},
      {"a sync-base copy",
       [](const fs::path& n) { testing::write_file(n / ".solvane" / "sync-base" / "a.md", "z"); }, false},
      {"a version", [](const fs::path& n) { testing::write_file(n / ".solvane" / "versions" / "a" / "1.md", "v"); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempHome home;
    fill(home);
    FirstLoad load(home.notes(), [] { return answer_value("1"); });
    load.wait();
    c.change(home.notes());
    EXPECT_EQ(load.take().has_value(), !c.stale);
  }

  // Recently Deleted appearing inside a metadata folder that is new counts;
  // the metadata folder alone (made for sync-base copies) does not.
  for (bool with_deleted : {false, true}) {
    SCOPED_TRACE(with_deleted);
    testing::TempHome home;
    write_note(home.notes() / "a.md", "a");
    FirstLoad load(home.notes(), [] { return answer_value("1"); });
    load.wait();
    fs::create_directories(home.notes() / ".solvane" / "sync-base");
    if (with_deleted) write_note(home.notes() / ".solvane" / "recently-deleted" / "x.md", "x");
    EXPECT_EQ(load.take().has_value(), !with_deleted);
  }
}

// The page's first call takes the first load, or runs afresh when a note was
// written meanwhile; a second call (a reload) always runs afresh.
TEST(FirstLoad, ThePagesCallsSeeEveryNoteWrittenBeforeThem) {
  testing::TempHome home;
  fill(home);
  start_first_load();
  finish_first_load();
  write_note(home.notes() / "d.md", "between");
  const std::string first = initialize();
  EXPECT_NE(first.find("\"id\":\"between\""), std::string::npos) << first;
  write_note(home.notes() / "e.md", "later");
  const std::string second = initialize();
  EXPECT_NE(second.find("\"id\":\"later\""), std::string::npos) << second;

  start_first_load();
  EXPECT_EQ(initialize(), second);  // taken, or waited for while it runs
}

}  // namespace
}  // namespace solvane
