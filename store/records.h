// The plain records that the store and export hand to the command layer.
//
// Fields are declared in the order of their JSON keys; the JSON text of each
// record is written by shell/commands/json_records. Times are strings of
// decimal milliseconds since the Unix epoch, except NoteStats (integers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace solvane {

struct NoteRecord {
  std::string id;
  std::string title;
  std::string excerpt;
  std::string updated_at;  // decimal ms, "0" when unknown
  std::vector<std::string> tags;
  std::string content;
};

struct StoreSnapshot {
  std::string path;
  std::vector<NoteRecord> notes;
  std::vector<NoteRecord> archived_notes;
  std::vector<NoteRecord> recently_deleted_notes;
  std::uint64_t icloud_placeholders = 0;
};

struct VersionSummary {
  std::string id;
  std::string saved_at;  // decimal ms
  std::string title;
  std::string excerpt;
  std::uint64_t word_count = 0;
};

struct VersionDetail {
  std::string id;
  std::string saved_at;
  std::string title;
  std::string excerpt;
  std::uint64_t word_count = 0;
  std::string content;
};

struct MoveResult {
  bool moved = false;
  std::optional<NoteRecord> note;
};

struct SaveVersionResult {
  bool skipped = false;
  std::optional<VersionSummary> version;
};

struct NoteStats {
  unsigned __int128 created_at = 0;  // ms since the epoch, 0 before it
  unsigned __int128 updated_at = 0;
};

struct ExportResult {
  bool exported = false;
  std::optional<std::string> path;
  std::optional<std::string> format;  // "pdf", "txt" or "docx"
};

}  // namespace solvane
