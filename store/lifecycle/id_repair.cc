#include "store/lifecycle/id_repair.h"

#include <string>
#include <unordered_set>

#include "store/layout/checked_change.h"
#include "store/layout/self_write_registry.h"
#include "store/layout/sync_names.h"
#include "store/lifecycle/folder_listing.h"
#include "store/note/created_time.h"
#include "store/note/front_matter.h"
#include "store/unicode_text.h"
#include "store/uuid.h"

namespace solvane {
namespace fs = std::filesystem;

namespace {

// Gives `note` (a file without an id) the id `id`, keeping its modification
// time. The file is rewritten only while it is as scanned; one that changed
// meanwhile is read again and repaired from its new text, unless it carries
// an id now. Failures leave the file as far as the repair got.
void write_repaired_id(ScannedNote& note, const std::string& id) {
  constexpr int kMaxRepairAttempts = 8;
  for (int attempt = 0; attempt < kMaxRepairAttempts; ++attempt) {
    const std::string text = ensure_front_matter_id(note.record.content, id);
    record_self_write(note.path, text);
    Result<CheckedChange> written = replace_file_if_unchanged(
        note.path, text, note.identity, note_created_ms(note.path), note.identity.modified);
    if (!written) return;
    if (*written == CheckedChange::kDone) {
      if (!rescan_note(note)) {
        note.record.content = text;
        note.id = id;
      }
      return;
    }
    if (!rescan_note(note) || note.id) return;
  }
}

// True for a sync program's conflict file whose original lies beside it: the
// duplicate repair takes it into that note instead of giving it an id.
bool conflict_of_present_file(const fs::path& path) {
  auto original = conflicted_file_name(path.filename().native());
  return original && entry_exists(path.parent_path() / *original);
}

}  // namespace

void repair_missing_ids(std::initializer_list<std::vector<ScannedNote>*> folders) {
  std::unordered_set<std::string> taken;
  for (auto* notes : folders) {
    for (const auto& note : *notes) {
      if (note.id) taken.insert(*note.id);
    }
  }
  for (auto* notes : folders) {
    for (auto& note : *notes) {
      if (note.id || conflict_of_present_file(note.path)) continue;
      const std::string stem = note.path.stem().native();
      std::string id = uuid_v5(!stem.empty() && is_valid_utf8(stem) ? stem : "note");
      while (taken.count(id) != 0) id = uuid_v7();
      taken.insert(id);
      write_repaired_id(note, id);
    }
  }
}

}  // namespace solvane
