// Folder loading: the duplicate repair of a folder and the live notes of the
// notes folder.
//
// Runs on the command thread; the only lock taken is the own-write
// registry's, once for each duplicate removed.
#pragma once

#include <filesystem>
#include <vector>

#include "store/records.h"
#include "store/result.h"

namespace solvane {

// repair_scanned_duplicates (note_scan.h) over `folder`. Reports nothing: a
// missing or unlistable folder, unreadable files and failed removals are
// passed over. `keep_versions` is on for the notes folder (duplicates are
// absorbed into their note, with a version of each differing text), off for
// `archived` and Recently Deleted.
void repair_duplicate_ids(const std::filesystem::path& notes, const std::filesystem::path& folder,
                          bool keep_versions);

// The duplicate repair of the notes folder (keeping versions), then one
// record per readable *.md entry, in listing order. Fails with the OS error
// text only when the folder cannot be listed (also when it is missing);
// entries that cannot be read as notes are passed over and left on disk.
Result<std::vector<NoteRecord>> load_notes_folder(const std::filesystem::path& notes);

}  // namespace solvane
