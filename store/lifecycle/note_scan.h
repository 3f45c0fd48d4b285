// One read of a folder of notes, shared by folder loading, the duplicate
// repair and store start-up, so that each note file is read once per command.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/records.h"
#include "store/result.h"

namespace solvane {

// A note file that could be read as text.
struct ScannedNote {
  std::filesystem::path path;
  NoteRecord record;              // read_note_record of the file
  std::optional<std::string> id;  // front_matter_id of its text
};

struct FolderScan {
  std::vector<std::filesystem::path> entries;  // every *.md entry, listing order
  std::vector<ScannedNote> notes;              // the readable ones, listing order
};

// Lists `folder` and reads every *.md entry (extension in any ASCII case).
// Fails with the OS error text only when the folder cannot be listed; entries
// that cannot be read as notes (folders, dangling links, invalid UTF-8, files
// over the read limit) are in `entries` only and stay on disk, and each such
// regular file is logged with its name.
Result<FolderScan> scan_folder(const std::filesystem::path& folder);

// Reads `note.path` into `note`; the read's error (and `note` unchanged) when
// the file cannot be read as a note.
Status rescan_note(ScannedNote& note);

// The duplicate repair over the readable notes of one folder: in every group
// of notes with the same front-matter id the newest (latest modification
// time at full resolution, the epoch when unknown; the first listed between
// equal times) is kept untouched. Another member with the
// keeper's body is announced to the own-write registry and removed; one with
// another body is, when `keep_versions`, first saved as a version of the note
// (versions folder: sanitize_file_stem of the id) and then announced and
// removed, else left. Removed members are erased from `notes`; failures leave
// the member in place and in `notes`.
void repair_scanned_duplicates(const std::filesystem::path& notes_root,
                               std::vector<ScannedNote>& notes, bool keep_versions);

}  // namespace solvane
