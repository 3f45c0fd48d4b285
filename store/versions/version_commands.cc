// The page's version commands: save_note_version, list_note_versions,
// read_note_version, restore_note_version.
#include <algorithm>
#include <cerrno>
#include <utility>
#include <system_error>

#include "store/layout/atomic_write.h"
#include "store/layout/file_stem.h"
#include "store/layout/notes_layout.h"
#include "store/note/front_matter.h"
#include "store/note/save.h"
#include "store/store_commands.h"
#include "store/store_errors.h"
#include "store/unicode_text.h"
#include "store/versions/stem_number.h"
#include "store/versions/version_key.h"
#include "store/versions/versions.h"

namespace solvane {
namespace fs = std::filesystem;

namespace {

// Newest first: "savedAt" text descending in byte order (a proper prefix is
// smaller), then the version stem order.
bool newer_summary(const VersionSummary& a, const VersionSummary& b) {
  if (a.saved_at != b.saved_at) return a.saved_at > b.saved_at;
  return compare_version_stems(a.id, b.id) > 0;
}

// The version files of the note `id`: those of its own folder, then those
// an earlier store left in the folder of its cut-down stem.
struct OwnVersion {
  fs::path path;
  bool legacy;
};

Result<std::vector<OwnVersion>> own_version_files(const fs::path& notes, std::string_view id,
                                                  const std::string& key) {
  std::vector<OwnVersion> out;
  auto files = list_version_files(versions_folder(notes, key));
  if (!files.ok()) return std::move(files).take_error();
  for (auto& file : *files) out.push_back({std::move(file), false});
  if (const auto legacy = legacy_version_key(id)) {
    auto old = list_version_files(versions_folder(notes, *legacy));
    if (!old.ok()) return std::move(old).take_error();
    for (auto& file : *old) out.push_back({std::move(file), true});
  }
  return out;
}

// Whether the text of `file` is the note's.
bool is_own_version(const OwnVersion& file, std::string_view text, std::string_view id,
                    std::string_view key) {
  if (file.legacy) return front_matter_id(text) == std::optional<std::string>(std::string(id));
  return version_belongs_to(text, id, key);
}

// The text of version `version` of the note: from its own folder, else from
// the earlier store's folder when that version is the note's.
Result<std::pair<fs::path, std::string>> read_own_version(const fs::path& notes, std::string_view id,
                                                          const std::string& key,
                                                          const std::string& version) {
  const fs::path path = versions_folder(notes, key) / (version + ".md");
  auto text = read_text_file(path);
  if (text.ok() && is_own_version({path, false}, *text, id, key)) {
    return std::pair{path, std::move(*text)};
  }
  if (const auto legacy = legacy_version_key(id)) {
    const fs::path old = versions_folder(notes, *legacy) / (version + ".md");
    auto old_text = read_text_file(old);
    if (old_text.ok() && is_own_version({old, true}, *old_text, id, key)) {
      return std::pair{old, std::move(*old_text)};
    }
  }
  if (!text.ok()) return std::move(text).take_error();
  return error(os_error_text(ENOENT));
}

}  // namespace

Result<SaveVersionResult> save_note_version(const std::string& id, const std::string& content) {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  if (auto made = create_notes_folder(*notes); !made.ok()) return std::move(made).take_error();
  const auto key = version_key(id);
  if (!key) return command_error(kInvalidNoteId);
  auto saved = save_version(*notes, *key, content);
  if (!saved.ok()) return command_error(kSaveVersionFailed, saved.error());
  return saved;
}

Result<std::vector<VersionSummary>> list_note_versions(const std::string& id) {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  const auto key = version_key(id);
  if (!key) return command_error(kInvalidNoteId);
  auto files = own_version_files(*notes, id, *key);
  if (!files.ok()) return command_error(kReadVersionsFailed, files.error());
  std::vector<VersionSummary> versions;
  std::vector<std::string> listed;
  for (const auto& file : *files) {
    const std::string stem = file.path.stem().native();
    if (!is_valid_utf8(stem)) continue;
    // The note's own folder wins over the earlier store's for one stem.
    if (std::find(listed.begin(), listed.end(), stem) != listed.end()) continue;
    auto text = read_text_file(file.path);
    // Not readable as text (a cut write): left out, left on disk.
    if (!text.ok() || !is_own_version(file, *text, id, *key)) continue;
    listed.push_back(stem);
    versions.push_back(version_summary_of(file.path, stem, *text));
  }
  std::stable_sort(versions.begin(), versions.end(), newer_summary);
  return versions;
}

Result<VersionDetail> read_note_version(const std::string& id, const std::string& version_id) {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  const auto key = version_key(id);
  if (!key) return command_error(kInvalidNoteId);
  const auto version = sanitize_file_stem(version_id);
  if (!version) return command_error(kInvalidVersionId);
  auto found = read_own_version(*notes, id, *key, *version);
  if (!found.ok()) return command_error(kReadVersionFailed, found.error());
  auto& [path, text] = *found;
  auto summary = version_summary_of(path, *version, text);
  return VersionDetail{std::move(summary.id),      std::move(summary.saved_at),
                       std::move(summary.title),   std::move(summary.excerpt),
                       summary.word_count,         std::move(text)};
}

Result<NoteRecord> restore_note_version(const std::string& id, const std::string& version_id,
                                        const std::string& current_content) {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  if (auto made = create_notes_folder(*notes); !made.ok()) return std::move(made).take_error();
  const auto key = version_key(id);
  if (!key) return command_error(kInvalidNoteId);
  const auto version = sanitize_file_stem(version_id);
  if (!version) return command_error(kInvalidVersionId);
  auto found = read_own_version(*notes, id, *key, *version);
  if (!found.ok()) return command_error(kReadVersionContentFailed, found.error());
  if (auto kept = save_version(*notes, *key, current_content); !kept.ok()) {
    return command_error(kSaveBeforeRestoreFailed, kept.error());
  }
  // Saved as the note it is a version of, never as another whose id sanitizes
  // alike.
  auto saved = save_note_content(*notes, id, found->second);
  if (!saved.ok()) return command_error(kRestoreVersionFailed, saved.error());
  return saved;
}

}  // namespace solvane
