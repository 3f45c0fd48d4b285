#include "shell/commands/held_edits.h"

#include <utility>

#include <cstdio>

#include "store/layout/machine_state.h"
#include "store/layout/notes_layout.h"
#include "store/note/sync_base.h"
#include "store/store_commands.h"

namespace solvane {
namespace {

using json = nlohmann::ordered_json;

std::string argument_error(std::string_view key) {
  return "invalid argument `" + std::string(key) + "` of command `hold_pending_edits`";
}

std::optional<EditorPlace> read_place(const json& value) {
  if (!value.is_object()) return std::nullopt;
  auto id = value.find("id");
  auto anchor = value.find("anchor");
  auto head = value.find("head");
  if (id == value.end() || !id->is_string() || anchor == value.end() ||
      !anchor->is_number_integer() || head == value.end() || !head->is_number_integer()) {
    return std::nullopt;
  }
  return EditorPlace{id->get<std::string>(), anchor->get<long long>(), head->get<long long>()};
}

}  // namespace

CommandAnswer HeldEdits::take(const CommandMessage& message) {
  const json* args = std::get_if<json>(&message.payload);
  if (args == nullptr || !args->is_object()) return answer_error(argument_error("texts"));
  auto texts = args->find("texts");
  if (texts == args->end() || !texts->is_object()) return answer_error(argument_error("texts"));
  for (const auto& [id, text] : texts->items()) {
    if (!text.is_string() && !text.is_null()) return answer_error(argument_error("texts"));
  }
  auto place = args->find("place");
  std::optional<EditorPlace> new_place;
  if (place != args->end() && !place->is_null()) {
    new_place = read_place(*place);
    if (!new_place) return answer_error(argument_error("place"));
  }
  std::lock_guard lock(m_mutex);
  for (const auto& [id, text] : texts->items()) {
    if (text.is_null()) {
      m_texts.erase(id);
      if (m_journal) m_journal->drop(id);
    } else {
      std::string& held = m_texts[id];
      held = text.get<std::string>();
      if (m_journal) m_journal->put(id, held);
    }
  }
  m_place = std::move(new_place);
  return answer_value("null");
}

void HeldEdits::stored(const std::string& id, const std::string& text) {
  std::lock_guard lock(m_mutex);
  auto it = m_texts.find(id);
  if (it == m_texts.end()) return;
  if (it->second == text) {
    m_texts.erase(it);
    if (m_journal) m_journal->drop(id);
  } else if (m_journal) {
    m_journal->put(id, it->second);
  }
}

void HeldEdits::ancestor_changed(const std::string& id) {
  std::lock_guard lock(m_mutex);
  auto it = m_texts.find(id);
  if (it != m_texts.end() && m_journal) m_journal->put(id, it->second);
}

void HeldEdits::keep_journal(std::unique_ptr<EditJournal> journal) {
  std::lock_guard lock(m_mutex);
  m_journal = std::move(journal);
  if (!m_journal) return;
  for (const auto& [id, text] : m_texts) m_journal->put(id, text);
}

std::optional<std::filesystem::path> HeldEdits::close_journal() {
  std::lock_guard lock(m_mutex);
  if (!m_journal) return std::nullopt;
  m_journal->close();
  if (m_texts.empty()) return std::nullopt;
  for (const auto& [id, text] : m_texts) {
    if (!m_journal->holds(id)) return std::nullopt;
  }
  return m_journal->folder();
}

std::vector<std::string> HeldEdits::store_all(const Save& save) {
  std::map<std::string, std::string> texts;
  {
    std::lock_guard lock(m_mutex);
    texts = m_texts;
  }
  std::vector<std::string> failures;
  for (const auto& [id, text] : texts) {
    Status status = save(id, text);
    if (!status.ok()) {
      failures.push_back(id + ": " + status.error());
      continue;
    }
    stored(id, text);
  }
  return failures;
}

std::optional<EditorPlace> HeldEdits::place() const {
  std::lock_guard lock(m_mutex);
  return m_place;
}

bool HeldEdits::empty() const {
  std::lock_guard lock(m_mutex);
  return m_texts.empty();
}

void HeldEdits::clear() {
  std::lock_guard lock(m_mutex);
  m_texts.clear();
  m_place.reset();
}

HeldEdits& held_edits() {
  static HeldEdits held;
  return held;
}

std::vector<std::string> store_held_edits() {
  return held_edits().store_all([](const std::string& id, const std::string& text) -> Status {
    Result<NoteRecord> written = write_note_file(id, text);
    if (!written.ok()) return error(written.error());
    return {};
  });
}

}  // namespace solvane

namespace solvane {

std::filesystem::path edit_journal_root(const std::filesystem::path& notes) {
  return machine_state_folder(notes) / "journal";
}

void start_edit_journal() {
  Result<std::filesystem::path> notes = notes_folder();
  if (!notes.ok()) return;
  const std::filesystem::path root = edit_journal_root(*notes);
  ReplayOutcome replayed = replay_journals(root, [&](const JournalEntry& entry) {
    return save_replayed_entry(*notes, entry);
  });
  for (const std::string& failure : replayed.failures) {
    std::fprintf(stderr, "Could not store an edit of note %s that Solvane kept when it ended\n",
                 failure.c_str());
  }
  auto journal = EditJournal::open(root, [folder = *notes](const std::string& id) {
    NoteAncestor ancestor = note_ancestor(folder, id);
    return ancestor.kind == NoteAncestor::Kind::kNone ? std::nullopt
                                                      : std::optional<std::string>(std::move(ancestor.text));
  });
  if (!journal.ok()) {
    std::fprintf(stderr, "Solvane keeps no journal of typed text in %s: %s\n", root.c_str(),
                 journal.error().c_str());
    return;
  }
  held_edits().keep_journal(std::move(*journal));
}

}  // namespace solvane
