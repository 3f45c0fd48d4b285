#include "shell/commands/edit_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "shell/commands/command_router.h"
#include "shell/commands/held_edits.h"
#include "store/layout/machine_state.h"
#include "store/note/front_matter.h"
#include "store/note/sync_base.h"
#include "store/store_commands.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

CommandMessage hand_over(std::string_view payload) {
  return CommandMessage{"hold_pending_edits", parse_payload(payload), std::string("main")};
}

// The entries of every journal folder below `root`, by id.
std::map<std::string, JournalEntry> entries_below(const fs::path& root) {
  std::map<std::string, JournalEntry> found;
  if (!fs::exists(root)) return found;
  for (const auto& folder : fs::directory_iterator(root)) {
    for (const auto& file : fs::directory_iterator(folder.path())) {
      if (file.path().extension() != ".entry") continue;
      auto entry = parse_journal_entry(read_file(file.path()));
      EXPECT_TRUE(entry) << file.path();
      if (entry) found[entry->id] = *entry;
    }
  }
  return found;
}

std::unique_ptr<EditJournal> open_journal(const fs::path& root,
                                          std::map<std::string, std::string>* ancestors) {
  auto journal = EditJournal::open(root, [ancestors](const std::string& id) -> std::optional<std::string> {
    auto it = ancestors->find(id);
    if (it == ancestors->end()) return std::nullopt;
    return it->second;
  });
  EXPECT_TRUE(journal.ok());
  return journal.ok() ? std::move(*journal) : nullptr;
}

TEST(EditJournal, MirrorsWhatIsHeldBesideEachNotesAncestorUntilItIsStoredOrDropped) {
  testing::TempHome home;
  const fs::path root = home.home() / "journal";
  std::map<std::string, std::string> ancestors = {{"a", "# A0"}};
  HeldEdits held;
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{"a":"# A1"},"place":null})")).ok);
  held.keep_journal(open_journal(root, &ancestors));
  // What was held before the journal started is in it too.
  EXPECT_EQ(entries_below(root).at("a").text, "# A1");
  EXPECT_EQ(entries_below(root).at("a").ancestor, "# A0");

  ASSERT_TRUE(held.take(hand_over(R"({"texts":{"a":"# A2","b":"# B"},"place":null})")).ok);
  auto entries = entries_below(root);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.at("a").text, "# A2");
  EXPECT_EQ(entries.at("b").ancestor, std::nullopt);

  // A save of an older text moves the ancestor; the newer text stays.
  ancestors["a"] = "# A1";
  held.stored("a", "# A1");
  EXPECT_EQ(entries_below(root).at("a").ancestor, "# A1");
  EXPECT_EQ(entries_below(root).at("a").text, "# A2");
  ancestors["a"] = "# set by the page";
  held.ancestor_changed("a");
  EXPECT_EQ(entries_below(root).at("a").ancestor, "# set by the page");

  held.stored("a", "# A2");
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{"b":null},"place":null})")).ok);
  EXPECT_TRUE(entries_below(root).empty());
  EXPECT_EQ(held.close_journal(), std::nullopt);
  EXPECT_TRUE(fs::is_empty(root)) << "an orderly end leaves no folder";
}

TEST(EditJournal, AJournalWithTextsLeftIsKeptAtTheEndAndAFolderStillLockedIsNotReplayed) {
  testing::TempHome home;
  const fs::path root = home.home() / "journal";
  std::map<std::string, std::string> ancestors;
  HeldEdits held;
  held.keep_journal(open_journal(root, &ancestors));
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{"a":"# A"},"place":null})")).ok);
  int saves = 0;
  auto count = [&](const JournalEntry&) -> Status {
    ++saves;
    return {};
  };
  // Its process runs: another start leaves it alone.
  EXPECT_TRUE(replay_journals(root, count).saved.empty());
  EXPECT_EQ(saves, 0);
  std::optional<fs::path> left = held.close_journal();
  ASSERT_TRUE(left);
  EXPECT_TRUE(fs::exists(*left));
  // Nothing is recorded once closed.
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{"c":"# C"},"place":null})")).ok);
  EXPECT_EQ(entries_below(root).size(), 1u);
}

TEST(EditJournal, AnEndDoesNotClaimTheJournalKeepsATextItCouldNotWrite) {
  testing::TempHome home;
  const fs::path root = home.home() / "journal";
  std::map<std::string, std::string> ancestors;
  auto journal = open_journal(root, &ancestors);
  // A folder where the entry of "a" must go: its write fails.
  fs::create_directories(journal->folder() / (stable_hex_key("a") + ".entry") / "in the way");
  HeldEdits held;
  held.keep_journal(std::move(journal));
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{"a":"# A","b":"# B"},"place":null})")).ok);
  EXPECT_EQ(held.close_journal(), std::nullopt);
}

// A process that ended (its journal object gone without close) left `entry`.
fs::path left_by_a_crash(const fs::path& root, const JournalEntry& entry) {
  std::map<std::string, std::string> ancestors;
  if (entry.ancestor) ancestors[entry.id] = *entry.ancestor;
  auto journal = open_journal(root, &ancestors);
  journal->put(entry.id, entry.text);
  return journal->folder();
}

const std::string kId = "0190a000-0000-7000-8000-00000000c001";

std::string note(std::string_view body) {
  return "---\nid: " + kId + "\n---\n" + std::string(body);
}

// The text of the note kId and the conflict copies beside it.
struct Folder {
  std::string note;
  int copies = 0;
};

Folder read_folder(const fs::path& notes) {
  Folder folder;
  for (const auto& file : fs::directory_iterator(notes)) {
    if (file.path().extension() != ".md") continue;
    std::string text = read_file(file.path());
    if (text.find("conflict_of: " + kId) != std::string::npos) {
      ++folder.copies;
    } else if (text.find("id: " + kId) != std::string::npos) {
      folder.note = text;
    }
  }
  return folder;
}

TEST(EditJournal, AStartStoresWhatACrashLeftAgainstTheRecordedAncestor) {
  const std::string ancestor = note("# Plan\n\none\ntwo\nthree\nfour\nfive\n");
  const std::string typed = note("# Plan\n\none\ntwo\nthree\nfour typed before the crash\nfive\n");
  struct Case {
    const char* what;
    std::string disk;     // the note file at the next start
    std::string expected; // the note file after the replay
    int copies;
  };
  const Case cases[] = {
      {"the file as the crash left it", ancestor, typed, 0},
      {"another program changed another line meanwhile",
       note("# Plan\n\none CHANGED\ntwo\nthree\nfour\nfive\n"),
       note("# Plan\n\none CHANGED\ntwo\nthree\nfour typed before the crash\nfive\n"), 0},
      {"the file holds the text already", typed, typed, 0},
      {"another program changed the same line: the typed text goes to a copy",
       note("# Plan\n\none\ntwo\nthree\nfour written elsewhere\nfive\n"),
       note("# Plan\n\none\ntwo\nthree\nfour written elsewhere\nfive\n"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempHome home;
    const fs::path notes = home.notes();
    const fs::path root = home.home() / "journal";
    write_file(notes / "Plan.md", c.disk);
    // The copy the crashed process left is not what the journal records.
    write_sync_base(notes, kId, note("# Plan\n"));
    const fs::path folder = left_by_a_crash(root, JournalEntry{kId, ancestor, typed});
    struct stat before;
    ASSERT_EQ(::stat((notes / "Plan.md").c_str(), &before), 0);

    ReplayOutcome outcome = replay_journals(root, [&](const JournalEntry& entry) {
      return save_replayed_entry(notes, entry);
    });
    EXPECT_EQ(outcome.saved, std::vector<std::string>{kId});
    EXPECT_TRUE(outcome.failures.empty());
    Folder after = read_folder(notes);
    EXPECT_EQ(after.note, c.expected);
    EXPECT_EQ(after.copies, c.copies);
    EXPECT_FALSE(fs::exists(folder)) << "a replayed journal is removed";
    if (c.disk == typed) {
      struct stat now;
      ASSERT_EQ(::stat((notes / "Plan.md").c_str(), &now), 0);
      EXPECT_EQ(now.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "a file holding the text is not written";
    }
  }
}

TEST(EditJournal, AReplayThatFailsKeepsTheEntryAndACutEntryIsDropped) {
  testing::TempHome home;
  const fs::path root = home.home() / "journal";
  const fs::path folder = left_by_a_crash(root, JournalEntry{"a", std::nullopt, "# A"});
  write_file(folder / "0000000000000000.entry", "{\"id\":\"b\",\"ancestor\":null,\"te");
  ReplayOutcome failed = replay_journals(root, [](const JournalEntry&) -> Status { return error("No space left on device"); });
  EXPECT_EQ(failed.failures, std::vector<std::string>{"a: No space left on device"});
  EXPECT_EQ(entries_below(root).size(), 1u);
  ReplayOutcome later = replay_journals(root, [](const JournalEntry&) -> Status { return {}; });
  EXPECT_EQ(later.saved, std::vector<std::string>{"a"});
  EXPECT_TRUE(fs::is_empty(root));
}

TEST(EditJournal, EntryTextsReadBackAndAnythingElseIsNoEntry) {
  const JournalEntry entry{"id/with:odd \"chars\"", "ancestor\n", "text \xc3\xa9\n"};
  auto back = parse_journal_entry(journal_entry_text(entry));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->id, entry.id);
  EXPECT_EQ(back->ancestor, entry.ancestor);
  EXPECT_EQ(back->text, entry.text);
  for (const char* text : {"", "[]", "{\"id\":\"a\"}", "{\"id\":1,\"ancestor\":null,\"text\":\"\"}",
                           "{\"id\":\"a\",\"ancestor\":3,\"text\":\"\"}"}) {
    EXPECT_FALSE(parse_journal_entry(text)) << text;
  }
}

}  // namespace
}  // namespace solvane
