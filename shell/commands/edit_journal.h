// The journal of the texts the page hands over while the user types: what
// a crash of the process would otherwise lose. One file per note holds its
// id, the ancestor of its next save and its newest handed-over text; it is
// replaced at each hand-over (a new file renamed over the old, not flushed:
// it outlives the process, not the machine) and removed once the text is
// in the note file or the page dropped it.
//
// Each process writes a folder of its own below the journal folder, locked
// (flock) while it runs. A start replays the folders of processes that
// ended without clearing theirs: each text the notes folder lacks is saved
// against the ancestor recorded beside it, so that a change another
// program made meanwhile merges, or ends in a conflict copy.
//
// Not thread-safe: its owner (HeldEdits) calls it under its lock.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/result.h"

namespace solvane {

// One note's journal record.
struct JournalEntry {
  std::string id;
  std::optional<std::string> ancestor;  // none: the note's save merges nothing
  std::string text;
};

class EditJournal {
 public:
  // Reads the ancestor of a note's next save, none when it has none.
  using Ancestor = std::function<std::optional<std::string>(const std::string& id)>;

  // A new folder of this process below `root` (created as needed), locked
  // until the journal is destroyed or the process ends.
  static Result<std::unique_ptr<EditJournal>> open(const std::filesystem::path& root,
                                                   Ancestor ancestor);
  ~EditJournal();
  EditJournal(const EditJournal&) = delete;
  EditJournal& operator=(const EditJournal&) = delete;

  // Records `text` as the note's newest text, beside its ancestor now.
  void put(const std::string& id, const std::string& text);
  // Forgets the note's text.
  void drop(const std::string& id);
  // Ends the journal (an orderly end): its folder is removed when nothing
  // is recorded in it, else left for the next start. Nothing is recorded
  // after.
  void close();

  const std::filesystem::path& folder() const { return m_folder; }
  // Whether the note's newest text is recorded (its last put was written).
  bool holds(const std::string& id) const { return !m_unwritten.contains(id); }

 private:
  EditJournal(std::filesystem::path folder, int lock_fd, Ancestor ancestor);
  std::filesystem::path entry_path(const std::string& id) const;

  std::filesystem::path m_folder;
  int m_lock_fd = -1;
  Ancestor m_ancestor;
  std::set<std::string> m_unwritten;  // ids whose last put failed
  bool m_told = false;                // a failure was written to stderr
};

// The entry's file text, and back; none for a file that is no entry.
std::string journal_entry_text(const JournalEntry& entry);
std::optional<JournalEntry> parse_journal_entry(const std::string& text);

// Saves one replayed entry; answers the failure.
using ReplaySave = std::function<Status(const JournalEntry& entry)>;

// What a replay did: the ids it saved, and the failures (each "id: cause").
struct ReplayOutcome {
  std::vector<std::string> saved;
  std::vector<std::string> failures;
};

// Replays every folder below `root` whose process ended (its lock is free):
// each entry through `save`, removed once saved; a folder left empty is
// removed. Entries that fail stay for the next start.
ReplayOutcome replay_journals(const std::filesystem::path& root, const ReplaySave& save);

// The save of a replayed entry in the notes folder: nothing when the note's
// file already holds the text; otherwise the recorded ancestor becomes the
// note's ancestor and the text goes through the note save path.
Status save_replayed_entry(const std::filesystem::path& notes, const JournalEntry& entry);

}  // namespace solvane
