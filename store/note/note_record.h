// Note records and finding a note's file by its id.
//
// Every call looks at the file system as it is. find_note_file remembers where
// it last saw each id, but trusts that only after the file's own id line
// confirms it, and scans the folder on a miss. Thread-safe: used on the command
// thread and the watcher thread at once.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/layout/file_identity.h"
#include "store/records.h"
#include "store/result.h"

namespace solvane {

// How many bytes of a file find_note_file reads at a time to find its id:
// on until the front matter closes, wherever that is.
inline constexpr std::size_t kIdScanBytes = 2048;

// The record of one note file, built fresh: id from the front matter, else the
// file stem (valid UTF-8), else "untitled"; title (kUntitled for none),
// excerpt, updatedAt (modification ms, "0" when unknown), tags and the whole
// text. Fails with the OS error text, or EILSEQ's text for invalid UTF-8.
// `stat_out`, when given, receives the fstat of the file that was read.
Result<NoteRecord> read_note_record(const std::filesystem::path& path,
                                    struct stat* stat_out = nullptr);

// The record read_note_record builds for the file at `path` when its whole
// text is already known to be `text` (the store has just written it); only the
// file's metadata is read.
NoteRecord note_record_from_text(const std::filesystem::path& path, std::string text);

// The regular file in `folder` (not its sub-folders; links, folders and
// devices are never a note's file) whose front matter carries `id`: when
// id_can_name_file(id), "<id>.md" when its front matter names `id`; else the
// first "*.md" (any case) in listing order whose front_matter_id, the rule of
// the note's record, equals `id` exactly. When no
// file carries `id`, an "<id>.md" without any id line (its record's id is its
// stem). None when nothing matches or the folder cannot be listed.
std::optional<std::filesystem::path> find_note_file(const std::filesystem::path& folder,
                                                    std::string_view id);

// The file find_note_file answers, with its whole text when that reads as
// UTF-8 and the identity of the file that text was read from. When the
// lookup scanned the folder, it read the whole folder and `also` holds the
// further files that carry the id, in listing order.
struct NoteFile {
  std::filesystem::path path;
  std::optional<std::string> text;
  std::optional<FileIdentity> identity;
  std::vector<std::filesystem::path> also;
};
std::optional<NoteFile> find_and_read_note_file(const std::filesystem::path& folder,
                                                std::string_view id);

// Whether the front matter of the regular file `path` carries `id` by the
// rule of front_matter_id.
bool note_file_carries_id(const std::filesystem::path& path, std::string_view id);

// Tells find_note_file where the note `id` of `folder` now lives (the store has
// just written it there), so the next lookup need not scan.
void remember_note_file(const std::filesystem::path& folder, std::string_view id,
                        const std::filesystem::path& path);

// find_note_file in the notes folder, then `archived`, then Recently Deleted.
std::optional<std::filesystem::path> locate_note_file(const std::filesystem::path& notes,
                                                      std::string_view id);

// True when `folder` holds an entry whose name (ASCII lower-cased, valid UTF-8)
// ends in ".md", or begins with "." and ends in ".md.icloud". False for a
// missing folder; the OS error when the folder cannot be listed.
Result<bool> folder_has_note(const std::filesystem::path& folder);

// True for a name that begins with "." and ends in ".md.icloud" (ASCII case
// ignored in the ending): a cloud placeholder.
bool is_cloud_placeholder_name(std::string_view name);

// True for a name whose extension is "md" in any ASCII case.
bool has_md_extension(std::string_view name);

}  // namespace solvane
