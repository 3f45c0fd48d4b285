// JSON text of the result records: compact, keys in declared order, null for
// an absent value, "tags" always an array, NoteStats times as integers.
// The same writers serve command answers and event payloads.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/records.h"

namespace solvane {

nlohmann::ordered_json to_json(const NoteRecord& record);
nlohmann::ordered_json to_json(const VersionSummary& summary);
nlohmann::ordered_json to_json(const VersionDetail& detail);
nlohmann::ordered_json to_json(const MoveResult& result);
nlohmann::ordered_json to_json(const SaveVersionResult& result);
nlohmann::ordered_json to_json(const ExportResult& result);
nlohmann::ordered_json to_json(const NoteStats& stats);

template <typename T>
nlohmann::ordered_json to_json(const std::vector<T>& list) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& item : list) array.push_back(to_json(item));
  return array;
}

// Compact text of a JSON value: only the escapes the page expects, non-ASCII
// as UTF-8, invalid UTF-8 replaced by U+FFFD.
std::string json_text(const nlohmann::ordered_json& value);

// The text of a record (the payload of "solvane:note-changed"), of a list
// of records and of a StoreSnapshot, written straight into one buffer: the
// text json_text gives for their tree, without building the tree.
std::string note_record_json(const NoteRecord& record);
std::string note_list_json(const std::vector<NoteRecord>& notes);
std::string snapshot_json(const StoreSnapshot& snapshot);

}  // namespace solvane
