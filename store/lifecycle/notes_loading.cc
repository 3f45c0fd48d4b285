#include "store/lifecycle/notes_loading.h"

#include "store/layout/notes_layout.h"
#include "store/lifecycle/folder_listing.h"
#include "store/lifecycle/note_scan.h"
#include "store/store_commands.h"
#include "store/store_errors.h"

namespace solvane {
namespace fs = std::filesystem;

void repair_duplicate_ids(const fs::path& notes, const fs::path& folder, bool keep_versions) {
  if (!entry_exists(folder)) return;
  auto scan = scan_folder(folder);
  if (!scan.ok()) return;
  repair_scanned_duplicates(notes, scan->notes, keep_versions);
}

Result<std::vector<NoteRecord>> load_notes_folder(const fs::path& notes) {
  auto scan = scan_folder(notes);
  if (!scan.ok()) return std::move(scan).take_error();
  repair_scanned_duplicates(notes, scan->notes, true);
  remember_scanned_notes(notes, scan->notes);
  std::vector<NoteRecord> records;
  records.reserve(scan->notes.size());
  for (auto& note : scan->notes) records.push_back(std::move(note.record));
  return records;
}

Result<std::vector<NoteRecord>> reconcile_notes() {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  auto records = load_notes_folder(*notes);
  if (!records.ok()) return command_error(kReconcileFailed, records.error());
  return records;
}

}  // namespace solvane
