#include "shell/commands/held_edits.h"

#include <utility>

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
    } else {
      m_texts[id] = text.get<std::string>();
    }
  }
  m_place = std::move(new_place);
  return answer_value("null");
}

void HeldEdits::stored(const std::string& id, const std::string& text) {
  std::lock_guard lock(m_mutex);
  auto it = m_texts.find(id);
  if (it != m_texts.end() && it->second == text) m_texts.erase(it);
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
