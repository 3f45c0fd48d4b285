#include "shell/commands/json_records.h"

#include <cstdint>
#include <limits>

#include "shell/commands/json_string.h"

namespace solvane {
namespace {

using json = nlohmann::ordered_json;

json optional_string(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

// Room for the text of a record: its strings and a little for keys and
// escapes.
std::size_t text_estimate(const NoteRecord& r) {
  std::size_t size = r.id.size() + r.title.size() + r.excerpt.size() + r.updated_at.size() +
                     r.content.size() + r.content.size() / 16 + 96;
  for (const auto& tag : r.tags) size += tag.size() + 3;
  return size;
}

std::size_t text_estimate(const std::vector<NoteRecord>& notes) {
  std::size_t size = 2;
  for (const auto& r : notes) size += text_estimate(r) + 1;
  return size;
}

// The text of to_json(r), written straight into `out`.
void append_note_record(std::string& out, const NoteRecord& r) {
  out += "{\"id\":";
  append_json_string(out, r.id);
  out += ",\"title\":";
  append_json_string(out, r.title);
  out += ",\"excerpt\":";
  append_json_string(out, r.excerpt);
  out += ",\"updatedAt\":";
  append_json_string(out, r.updated_at);
  out += ",\"tags\":[";
  for (std::size_t i = 0; i < r.tags.size(); ++i) {
    if (i > 0) out += ',';
    append_json_string(out, r.tags[i]);
  }
  out += "],\"content\":";
  append_json_string(out, r.content);
  out += '}';
}

void append_note_list(std::string& out, const std::vector<NoteRecord>& notes) {
  out += '[';
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (i > 0) out += ',';
    append_note_record(out, notes[i]);
  }
  out += ']';
}

std::uint64_t clamp_ms(unsigned __int128 ms) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  return ms > kMax ? kMax : static_cast<std::uint64_t>(ms);
}

}  // namespace

json to_json(const NoteRecord& r) {
  json tags = json::array();
  for (const auto& tag : r.tags) tags.push_back(tag);
  json out = json::object();
  out["id"] = r.id;
  out["title"] = r.title;
  out["excerpt"] = r.excerpt;
  out["updatedAt"] = r.updated_at;
  out["tags"] = std::move(tags);
  out["content"] = r.content;
  return out;
}

json to_json(const VersionSummary& v) {
  json out = json::object();
  out["id"] = v.id;
  out["savedAt"] = v.saved_at;
  out["title"] = v.title;
  out["excerpt"] = v.excerpt;
  out["wordCount"] = v.word_count;
  return out;
}

json to_json(const VersionDetail& v) {
  json out = to_json(VersionSummary{v.id, v.saved_at, v.title, v.excerpt, v.word_count});
  out["content"] = v.content;
  return out;
}

json to_json(const MoveResult& m) {
  json out = json::object();
  out["moved"] = m.moved;
  out["note"] = m.note ? to_json(*m.note) : json(nullptr);
  return out;
}

json to_json(const SaveVersionResult& s) {
  json out = json::object();
  out["skipped"] = s.skipped;
  out["version"] = s.version ? to_json(*s.version) : json(nullptr);
  return out;
}

json to_json(const ExportResult& e) {
  json out = json::object();
  out["exported"] = e.exported;
  out["path"] = optional_string(e.path);
  out["format"] = optional_string(e.format);
  return out;
}

json to_json(const NoteStats& s) {
  json out = json::object();
  out["createdAt"] = clamp_ms(s.created_at);
  out["updatedAt"] = clamp_ms(s.updated_at);
  return out;
}

std::string json_text(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string note_record_json(const NoteRecord& record) {
  std::string out;
  out.reserve(text_estimate(record));
  append_note_record(out, record);
  return out;
}

std::string note_list_json(const std::vector<NoteRecord>& notes) {
  std::string out;
  out.reserve(text_estimate(notes));
  append_note_list(out, notes);
  return out;
}

std::string snapshot_json(const StoreSnapshot& s) {
  std::string out;
  out.reserve(s.path.size() + text_estimate(s.notes) + text_estimate(s.archived_notes) +
              text_estimate(s.recently_deleted_notes) + 128);
  out += "{\"path\":";
  append_json_string(out, s.path);
  out += ",\"notes\":";
  append_note_list(out, s.notes);
  out += ",\"archivedNotes\":";
  append_note_list(out, s.archived_notes);
  out += ",\"recentlyDeletedNotes\":";
  append_note_list(out, s.recently_deleted_notes);
  out += ",\"icloudPlaceholders\":";
  out += json_text(json(s.icloud_placeholders));
  out += '}';
  return out;
}

}  // namespace solvane
