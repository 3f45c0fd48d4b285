// The page's edits that are not stored yet, as the page hands them over
// while the user types (hold_pending_edits): the text of each note whose
// save is pending, and the note and selection of the primary editor. The
// window stores the texts itself when the page can no longer do it: its
// process died, or it did not answer when the application had to end.
//
// With a journal, every held text is also written to it as it arrives, and
// removed from it as it is dropped, so that a crash of the process leaves
// it for the next start (edit_journal.h).
//
// Thread-safe: the page's commands run on the command lane, the window
// reads and stores from the main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/commands/command_message.h"
#include "shell/commands/edit_journal.h"
#include "store/result.h"

namespace solvane {

// Where the user was: the note of the primary editor and its selection, in
// characters of the editor's text.
struct EditorPlace {
  std::string id;
  long long anchor = 0;
  long long head = 0;
};

class HeldEdits {
 public:
  // Writes one note's text through the note save path.
  using Save = std::function<Status(const std::string& id, const std::string& text)>;

  // The page's hand-over: {"texts": {id: text or null}, "place": {...} or
  // null}. A text replaces the id's held text; null drops it (stored or
  // cancelled by the page). The place replaces the held place.
  CommandAnswer take(const CommandMessage& message);

  // The page's own save wrote `text` for `id`: a held text equal to it is
  // dropped, a newer one is kept (and journaled again beside the note's new
  // ancestor).
  void stored(const std::string& id, const std::string& text);

  // The ancestor of the note's next save changed: a held text is journaled
  // again beside it.
  void ancestor_changed(const std::string& id);

  // Journals every held text from now on, those held already first.
  void keep_journal(std::unique_ptr<EditJournal> journal);
  // Removes the journal's folder when it holds nothing (an orderly end);
  // answers the folder when it keeps every text still held (they were not
  // stored, and the next start stores them).
  std::optional<std::filesystem::path> close_journal();

  // Stores every held text with `save`, in id order; each stored one is
  // dropped, each failed one kept. Answers the failures' texts.
  std::vector<std::string> store_all(const Save& save);

  std::optional<EditorPlace> place() const;
  bool empty() const;
  // Forgets everything (a new page starts with nothing held).
  void clear();

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_texts;
  std::optional<EditorPlace> m_place;
  std::unique_ptr<EditJournal> m_journal;
};

// The one held state of the application's page.
HeldEdits& held_edits();

// Stores every held text through write_note_file; answers the failures'
// texts, each naming its note's id.
std::vector<std::string> store_held_edits();

// The journal folder of the notes folder: machine_state_folder / "journal".
std::filesystem::path edit_journal_root(const std::filesystem::path& notes);

// At start, before anything reads the notes: saves what the journals of
// processes that ended without storing it hold (each failure on stderr),
// then journals the held texts of this process.
void start_edit_journal();

}  // namespace solvane
