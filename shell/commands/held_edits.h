// The page's edits that are not stored yet, as the page hands them over
// while the user types (hold_pending_edits): the text of each note whose
// save is pending, and the note and selection of the primary editor. The
// window stores the texts itself when the page can no longer do it: its
// process died, or it did not answer when the application had to end.
//
// Thread-safe: the page's commands run on the command lane, the window
// reads and stores from the main thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/commands/command_message.h"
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
  // dropped, a newer one is kept.
  void stored(const std::string& id, const std::string& text);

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
};

// The one held state of the application's page.
HeldEdits& held_edits();

// Stores every held text through write_note_file; answers the failures'
// texts, each naming its note's id.
std::vector<std::string> store_held_edits();

}  // namespace solvane
