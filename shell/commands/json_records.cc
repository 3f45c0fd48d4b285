#include "shell/commands/json_records.h"

#include <cstdint>
#include <limits>

namespace solvane {
namespace {

using json = nlohmann::ordered_json;

json optional_string(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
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

json to_json(const StoreSnapshot& s) {
  json out = json::object();
  out["path"] = s.path;
  out["notes"] = to_json(s.notes);
  out["archivedNotes"] = to_json(s.archived_notes);
  out["recentlyDeletedNotes"] = to_json(s.recently_deleted_notes);
  out["icloudPlaceholders"] = s.icloud_placeholders;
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

}  // namespace solvane
