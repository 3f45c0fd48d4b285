// One read of a folder of notes, shared by folder loading, the duplicate
// repair and store start-up, so that each note file is read once per command.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/layout/file_identity.h"
#include "store/records.h"
#include "store/result.h"

namespace solvane {

// A note file that could be read as text.
struct ScannedNote {
  std::filesystem::path path;
  NoteRecord record;              // read_note_record of the file
  std::optional<std::string> id;  // front_matter_id of its text
  FileIdentity identity;          // of the file that text was read from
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

// The duplicate repair over the readable notes of one folder. A group is
// the notes with one front-matter id; a sync program's conflict file without
// an id joins the group of the file it is a conflict of. The note's file is
// a member that is no conflict file: with `absorb`, one holding the note's
// sync-base text; else the newest (latest modification time at full
// resolution, the epoch when unknown; the first listed between equal times).
// It is never removed. With `absorb` (the notes folder) every other
// member is taken into it by absorb_note_copy (when its text differs, a copy
// is also saved as a version of the note, versions folder sanitize_file_stem
// of the id), and so is a conflict file whose note has no file (it becomes a
// conflict copy); without (`archived`, Recently Deleted) only a member whose
// every line is in the note's file is removed. Every removal is announced to
// the own-write registry and made only while the file is as scanned. Removed
// members leave `notes`; merged notes are read again, and conflict copies
// join `notes`.
void repair_scanned_duplicates(const std::filesystem::path& notes_root,
                               std::vector<ScannedNote>& notes, bool absorb);

// Tells find_note_file where each note of `notes` (a scan of `folder`, after
// its duplicate repair) lives, so that lookups and the watcher's test for a
// second file of a note need not scan the folder.
void remember_scanned_notes(const std::filesystem::path& folder,
                            const std::vector<ScannedNote>& notes);

}  // namespace solvane
