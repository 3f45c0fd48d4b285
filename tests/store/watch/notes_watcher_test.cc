#include "store/watch/notes_watcher.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "store/clock.h"
#include "store/layout/notes_layout.h"
#include "store/layout/self_write_registry.h"
#include "store/lifecycle/store_startup.h"
#include "store/note/note_record.h"
#include "store/note/save.h"
#include "store/store_commands.h"
#include "tests/support/temp_home.h"

extern char** environ;

namespace solvane {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

// Generous bound for events under a loaded CI machine; never a pass condition.
constexpr auto kEventDeadline = std::chrono::seconds(15);

struct Event {
  bool removed = false;
  std::string stem;    // note_removed
  NoteRecord record;   // note_changed
};

// Collects sink calls from the watcher thread.
class Recorder {
 public:
  WatchSink sink() {
    WatchSink sink;
    sink.note_changed = [this](const NoteRecord& record) { add(Event{false, "", record}); };
    sink.note_removed = [this](const std::string& stem) { add(Event{true, stem, {}}); };
    return sink;
  }

  // Waits until `pred` holds for the events so far; false at the deadline.
  template <typename Pred>
  bool wait_until(Pred pred, std::chrono::milliseconds deadline = kEventDeadline) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, deadline, [&] { return pred(m_events); });
  }

  std::vector<Event> events() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
  }

 private:
  void add(Event event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(std::move(event));
    m_changed.notify_all();
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Event> m_events;
};

// Runs a program with an argument vector and waits for it.
int run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string note_text(const std::string& id, const std::string& body) {
  return "---\nid: " + id + "\n---\n" + body;
}

// A watcher on its own thread over `notes`, stopped and joined on
// destruction.
class RunningWatcher {
 public:
  explicit RunningWatcher(fs::path notes) : m_notes(std::move(notes)) {
    std::promise<void> watching;
    std::future<void> ready = watching.get_future();
    WatchOptions options;
    options.stop = &m_stop;
    options.on_watching = [&watching] { watching.set_value(); };
    m_thread = std::thread([this, options] { watch_notes_folder(m_recorder.sink(), options); });
    m_started = ready.wait_for(kEventDeadline) == std::future_status::ready;
  }
  ~RunningWatcher() {
    m_stop.request();
    m_thread.join();
  }

  bool started() const { return m_started; }

  // Changes a note of its own and waits for its event. Every change made
  // before it fell due no later, so afterwards the events of those changes
  // are all in; answers them without the marker's.
  // With `until_watched`, the marker is written again until the watcher sees
  // it (for a watch that is still being set up again).
  std::vector<Event> events_after_marker(bool until_watched = false) {
    const std::string stem = "marker " + std::to_string(++m_markers);
    auto seen = [&](const std::vector<Event>& events) {
      for (const Event& e : events) {
        if (!e.removed && e.record.id == stem) return true;
      }
      return false;
    };
    bool found = false;
    for (int round = 0; !found && round < (until_watched ? 30 : 1); ++round) {
      write_file(m_notes / (stem + ".md"), stem + std::string(round, '.'));
      found = m_recorder.wait_until(seen, until_watched ? std::chrono::milliseconds(1000)
                                                        : std::chrono::milliseconds(kEventDeadline));
    }
    EXPECT_TRUE(found) << "no event for " << stem;
    std::vector<Event> others;
    for (Event& e : m_recorder.events()) {
      if (e.removed || e.record.id.rfind("marker ", 0) != 0) others.push_back(std::move(e));
    }
    return others;
  }

 private:
  fs::path m_notes;
  Recorder m_recorder;
  WatchStop m_stop;
  std::thread m_thread;
  bool m_started = false;
  int m_markers = 0;
};

class NotesWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(m_home.notes());
    m_watcher.emplace(m_home.notes());
    ASSERT_TRUE(m_watcher->started());
  }
  void TearDown() override { m_watcher.reset(); }

  fs::path notes() const { return m_home.notes(); }
  std::vector<Event> events_after_marker() { return m_watcher->events_after_marker(); }

  TempHome m_home;
  std::optional<RunningWatcher> m_watcher;
};

// A note abc.md with its sync-base copy, and a note file outside the folder.
void seed_outside_changes(const TempHome& home) {
  write_file(home.notes() / "abc.md", note_text("abc", "# Plans\nalpha\n"));
  write_file(*sync_base_path(home.notes(), "abc"), note_text("abc", "# Plans\nalpha\n"));
  write_file(home.home() / "outside.md", note_text("out", "# Outside\nbeta\n"));
}

TEST(OutsideChanges, EachProgramGivesOneEventWithTheRecord) {
  const struct {
    const char* name;
    std::vector<std::string> command;  // "{note}", "{outside}", "{notes}" expanded
    const char* changed_stem;          // nullptr: a removal of "abc"
    std::string content;
  } cases[] = {
      {"sed -i", {"sed", "-i", "s/alpha/gamma/", "{note}"}, "abc",
       note_text("abc", "# Plans\ngamma\n")},
      {"cp over", {"cp", "{outside}", "{note}"}, "abc", note_text("out", "# Outside\nbeta\n")},
      {"append", {"sh", "-c", "printf 'delta\\n' >> \"$1\"", "sh", "{note}"}, "abc",
       note_text("abc", "# Plans\nalpha\ndelta\n")},
      {"mv in", {"mv", "{outside}", "{notes}/Moved.md"}, "Moved",
       note_text("out", "# Outside\nbeta\n")},
      {"rm", {"rm", "{note}"}, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const fs::path notes = home.notes();
    seed_outside_changes(home);
    std::vector<std::string> command;
    for (std::string arg : c.command) {
      for (auto [key, value] : {std::pair<std::string, fs::path>{"{note}", notes / "abc.md"},
                                {"{outside}", home.home() / "outside.md"},
                                {"{notes}", notes}}) {
        if (auto at = arg.find(key); at != std::string::npos) arg.replace(at, key.size(), value);
      }
      command.push_back(arg);
    }
    RunningWatcher watcher(notes);
    ASSERT_TRUE(watcher.started());

    ASSERT_EQ(run_program(command), 0);
    std::vector<Event> events = watcher.events_after_marker();
    ASSERT_EQ(events.size(), 1u);
    if (c.changed_stem == nullptr) {
      EXPECT_TRUE(events[0].removed);
      EXPECT_EQ(events[0].stem, "abc");
      EXPECT_FALSE(fs::exists(*sync_base_path(notes, "abc")));
    } else {
      ASSERT_FALSE(events[0].removed);
      EXPECT_EQ(events[0].record.content, c.content);
      EXPECT_EQ(events[0].record.content, read_file(notes / (std::string(c.changed_stem) + ".md")));
      EXPECT_NE(events[0].record.updated_at, "0");
    }
  }
}

TEST(OutsideChanges, MoveWithinTheFolderGivesOldAndNewPath) {
  TempHome home;
  const fs::path notes = home.notes();
  seed_outside_changes(home);
  RunningWatcher watcher(notes);
  ASSERT_TRUE(watcher.started());
  ASSERT_EQ(run_program({"mv", notes / "abc.md", notes / "Renamed.md"}), 0);
  std::vector<Event> events = watcher.events_after_marker();
  ASSERT_EQ(events.size(), 2u);
  int removed = 0;
  int changed = 0;
  for (const Event& e : events) {
    if (e.removed) {
      ++removed;
      EXPECT_EQ(e.stem, "abc");
    } else {
      ++changed;
      EXPECT_EQ(e.record.id, "abc");
      EXPECT_EQ(e.record.title, "Plans");
    }
  }
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(changed, 1);
  // The note still lives under its id in Renamed.md: its copy stays.
  EXPECT_TRUE(fs::exists(*sync_base_path(notes, "abc")));
}

TEST_F(NotesWatcherTest, CreateThenRewriteGivesOneEventWithFinalText) {
  write_file(notes() / "Fresh.md", "first");
  write_file(notes() / "Fresh.md", "second\n");
  std::vector<Event> events = events_after_marker();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].removed);
  EXPECT_EQ(events[0].record.id, "Fresh");
  EXPECT_EQ(events[0].record.content, "second\n");
}

TEST_F(NotesWatcherTest, IgnoresNamesThatAreNoLiveNotes) {
  const char* paths[] = {
      ".hidden.md",        "upper.MD",           "plain.txt",      "archived/arch.md",
      ".solvane/meta.md",  ".solvane/sync-base/x.md", ".Plans.md.tmp", ".Plans.md.icloud",
      "noextension",
  };
  for (const char* path : paths) write_file(notes() / path, "text");
  EXPECT_TRUE(events_after_marker().empty());
}

TEST_F(NotesWatcherTest, UnreadableNoteGivesNoEvent) {
  write_file(notes() / "Bad.md", std::string("caf\xC3", 4));  // cut UTF-8 sequence
  fs::create_directory(notes() / "Folder.md");
  EXPECT_TRUE(events_after_marker().empty());
}

TEST_F(NotesWatcherTest, AConflictFileIsNeverTheNoteAndTheReconcileItAsksForShowsTheMergedNote) {
  ASSERT_TRUE(save_note_content(notes(), "abc", note_text("abc", "# Plans\none\n")).ok());
  EXPECT_TRUE(events_after_marker().empty());
  const std::string name = "Plans.sync-conflict-20240101-120000-ABCDEFG.md";
  const std::string theirs = note_text("abc", "# Plans\none\ntheirs\n");
  write_file(notes() / name, theirs);

  std::vector<Event> events = events_after_marker();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].removed);  // the page reconciles
  EXPECT_EQ(events[0].stem, fs::path(name).stem().string());

  auto records = reconcile_notes();
  ASSERT_TRUE(records.ok()) << records.error();
  EXPECT_EQ(read_file(notes() / "Plans.md"), theirs);
  EXPECT_FALSE(fs::exists(notes() / name));
  int changed = 0;
  for (const Event& e : events_after_marker()) {
    if (e.removed) continue;
    ++changed;
    EXPECT_EQ(e.record.id, "abc");
    EXPECT_EQ(e.record.content, theirs);
  }
  EXPECT_EQ(changed, 1);
}

class OwnWrites : public NotesWatcherTest {
 protected:
  void TearDown() override {
    NotesWatcherTest::TearDown();
    set_clock_for_testing({});
  }
};

TEST_F(OwnWrites, RecordedTextIsSilentEvenWhenReportedAgain) {
  const fs::path note = notes() / "Mine.md";
  const std::string text = note_text("mine", "# Mine\n");
  record_self_write(note, text);
  write_file(note, text);
  EXPECT_TRUE(events_after_marker().empty());
  write_file(note, text);  // the same write seen a second time
  EXPECT_TRUE(events_after_marker().empty());
  write_file(note, text + "outside\n");  // someone else's text
  std::vector<Event> events = events_after_marker();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].record.content, text + "outside\n");
}

TEST_F(OwnWrites, SameTextIsAnnouncedOnceTheEntryExpired) {
  const std::int64_t start = now_ms();
  std::atomic<std::int64_t> now = start;  // read on the watcher thread
  set_clock_for_testing([&now] { return now.load(); });
  const fs::path note = notes() / "Mine.md";
  const std::string text = note_text("mine", "# Mine\n");
  record_self_write(note, text);
  now = start + 10'000;
  write_file(note, text);
  EXPECT_TRUE(events_after_marker().empty());
  now = start + 61'000;
  write_file(note, text);
  std::vector<Event> events = events_after_marker();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].record.content, text);
}

TEST_F(OwnWrites, SavesThroughTheStoreGiveNoChangeEvent) {
  ASSERT_TRUE(write_note_file("n1", "# First\nbody\n").ok());
  ASSERT_TRUE(write_note_file("n1", "# First\nbody two\n").ok());
  EXPECT_TRUE(events_after_marker().empty());

  // A new title moves the note to a new name: only the old name is reported,
  // and the copy the save wrote survives (the note keeps its id).
  ASSERT_TRUE(write_note_file("n1", "---\nid: n1\n---\n# Second\n").ok());
  std::vector<Event> events = events_after_marker();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].removed);
  EXPECT_EQ(events[0].stem, "First");
}

TEST_F(OwnWrites, RenameAwayFromIdNamedFileKeepsTheFreshCopy) {
  // An empty body is stored under its id; a title then moves it away.
  ASSERT_TRUE(write_note_file("n2", "").ok());
  ASSERT_TRUE(fs::exists(notes() / "n2.md"));
  events_after_marker();
  ASSERT_TRUE(write_note_file("n2", "---\nid: n2\n---\n# Named\n").ok());
  std::vector<Event> events = events_after_marker();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].stem, "n2");
  const fs::path copy = *sync_base_path(notes(), "n2");
  EXPECT_EQ(read_file(copy), read_file(notes() / "Named.md"));
}

TEST(NotesWatcher, FolderThatCannotBeWatchedEndsTheWatcher) {
  TempHome home;
  write_file(home.notes(), "a file where the folder belongs");
  Recorder recorder;
  bool watching = false;
  WatchOptions options;
  options.on_watching = [&watching] { watching = true; };
  // Returns by itself; no stop is requested.
  std::thread thread([&] { watch_notes_folder(recorder.sink(), options); });
  thread.join();
  EXPECT_FALSE(watching);
  EXPECT_TRUE(recorder.events().empty());
}

TEST(NotesWatcher, WatchesTheFolderAgainWhenItIsRenamedAwayAndBack) {
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "removed" : "renamed away");
    TempHome home;
    fs::create_directories(home.notes());
    RunningWatcher watcher(home.notes());
    ASSERT_TRUE(watcher.started());
    if (remove) {
      fs::remove_all(home.notes());
    } else {
      fs::rename(home.notes(), home.home() / "Documents" / "Moved away");
      // A change in the folder that moved away is no note of the notes folder.
      write_file(home.home() / "Documents" / "Moved away" / "away.md", "away");
    }
    fs::create_directories(home.notes());
    // The new folder is watched once the watcher has seen it: its marker
    // events come in (each write is a fresh change).
    const std::vector<Event> others = watcher.events_after_marker(true);
    for (const Event& e : others) EXPECT_NE(e.record.id, "away");
  }
}

TEST(HandleWatchedPath, VanishedFileRemovesCopyOnlyWhenNoLiveNoteHasTheId) {
  TempHome home;
  const fs::path notes = home.notes();
  const struct {
    const char* name;
    bool other_note_has_id;
    bool copy_stays;
  } cases[] = {
      {"no live note", false, false},
      {"renamed by a save", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(notes);
    write_file(*sync_base_path(notes, "abc"), "base");
    if (c.other_note_has_id) write_file(notes / "Plans.md", note_text("abc", "# Plans\n"));
    Recorder recorder;
    handle_watched_path(recorder.sink(), notes, notes / "abc.md");
    std::vector<Event> events = recorder.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].removed);
    EXPECT_EQ(events[0].stem, "abc");
    EXPECT_EQ(fs::exists(*sync_base_path(notes, "abc")), c.copy_stays);
  }
}

TEST(HandleWatchedPath, ASecondFileOfANoteAsksForAReconcileInsteadOfShowingItAsTheNote) {
  const struct {
    const char* what;
    const char* name;
    std::string text;
    bool removal;  // a removal event (the page then reconciles); else a change
  } cases[] = {
      {"a sync program's conflict file", "Plans.sync-conflict-20240101-120000-ABCDEFG.md",
       note_text("abc", "# Plans\ntheirs\n"), true},
      {"a conflicted copy without an id", "Plans (conflicted copy 2024-01-01 120000).md",
       "# Plans\ntheirs\n", true},
      {"an old name back with the note's id", "Old.md", note_text("abc", "# Old\n"), true},
      {"a new note of its own", "Other.md", note_text("other", "# Other\n"), false},
      {"the note's own file", "Plans.md", note_text("abc", "# Plans\nchanged\n"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempHome home;
    const fs::path notes = home.notes();
    write_file(notes / "Plans.md", note_text("abc", "# Plans\nours\n"));
    // The store has the note there (as after it saved it).
    remember_note_file(notes, "abc", notes / "Plans.md");
    write_file(notes / c.name, c.text);
    Recorder recorder;
    handle_watched_path(recorder.sink(), notes, notes / c.name);
    const std::vector<Event> events = recorder.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].removed, c.removal);
    if (c.removal) {
      EXPECT_EQ(events[0].stem, fs::path(c.name).stem().string());
    } else {
      EXPECT_EQ(events[0].record.content, c.text);
    }
    // Nothing is removed or written by the watcher.
    EXPECT_EQ(read_file(notes / c.name), c.text);
  }
}

TEST(HandleWatchedPath, ACopyMadeAfterStartUpIsNeverAnnouncedAsTheNote) {
  TempHome home;
  const fs::path notes = home.notes();
  write_file(notes / "Plans.md", note_text("abc", "# Plans\nours\n"));
  ASSERT_TRUE(initialize_notes_store().ok());
  Recorder recorder;
  for (const char* name : {"A copy.md", "Plans copy.md", "Z copy.md"}) {
    write_file(notes / name, note_text("abc", "# Plans\ntheirs\n"));
    handle_watched_path(recorder.sink(), notes, notes / name);
  }
  for (const Event& e : recorder.events()) EXPECT_TRUE(e.removed) << e.record.content;
  EXPECT_EQ(recorder.events().size(), 3u);
}

TEST(HandleWatchedPath, SyncProgramsTemporaryFilesGiveNoEvent) {
  TempHome home;
  const fs::path notes = home.notes();
  Recorder recorder;
  for (const char* name : {".syncthing.Plans.md.tmp", "~syncthing~Plans.md.tmp"}) {
    write_file(notes / name, note_text("abc", "# Plans\n"));
    handle_watched_path(recorder.sink(), notes, notes / name);
  }
  EXPECT_TRUE(recorder.events().empty());
}

TEST(HandleWatchedPath, PassesOverPathsOutsideTheNotesFolder) {
  TempHome home;
  const fs::path notes = home.notes();
  write_file(notes / "archived" / "a.md", "archived");
  write_file(home.home() / "a.md", "elsewhere");
  Recorder recorder;
  handle_watched_path(recorder.sink(), notes, notes / "archived" / "a.md");
  handle_watched_path(recorder.sink(), notes, home.home() / "a.md");
  handle_watched_path(recorder.sink(), notes, "a.md");
  handle_watched_path(recorder.sink(), notes, notes / std::string("bad\xFF.md"));
  EXPECT_TRUE(recorder.events().empty());
}

TEST(RemoveSyncBase, IgnoresMissingCopiesAndKeysThatNameNoFile) {
  TempHome home;
  const fs::path notes = home.notes();
  write_file(sync_base_folder(notes) / "x.md", "base");
  remove_sync_base(notes, "x");
  EXPECT_FALSE(fs::exists(sync_base_folder(notes) / "x.md"));
  remove_sync_base(notes, "x");  // already gone
  write_file(notes / ".solvane" / "x.md", "not a copy");
  remove_sync_base(notes, "../x");  // names no file
  EXPECT_TRUE(fs::exists(notes / ".solvane" / "x.md"));
}

}  // namespace
}  // namespace solvane
