// The page's version commands: save_note_version, list_note_versions,
// read_note_version, restore_note_version.
#include <algorithm>
#include <system_error>

#include "store/layout/atomic_write.h"
#include "store/layout/file_stem.h"
#include "store/layout/notes_layout.h"
#include "store/note/save.h"
#include "store/store_commands.h"
#include "store/store_errors.h"
#include "store/unicode_text.h"
#include "store/versions/stem_number.h"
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

}  // namespace

Result<SaveVersionResult> save_note_version(const std::string& id, const std::string& content) {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  if (auto made = create_notes_folder(*notes); !made.ok()) return std::move(made).take_error();
  const auto key = sanitize_file_stem(id);
  if (!key) return command_error(kInvalidNoteId);
  auto saved = save_version(*notes, *key, content);
  if (!saved.ok()) return command_error(kSaveVersionFailed, saved.error());
  return saved;
}

Result<std::vector<VersionSummary>> list_note_versions(const std::string& id) {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  const auto key = sanitize_file_stem(id);
  if (!key) return command_error(kInvalidNoteId);
  auto files = list_version_files(versions_folder(*notes, *key));
  if (!files.ok()) return command_error(kReadVersionsFailed, files.error());
  std::vector<VersionSummary> versions;
  for (const auto& file : *files) {
    const std::string stem = file.stem().native();
    if (!is_valid_utf8(stem)) continue;
    auto summary = read_version_record(file, stem);
    if (!summary.ok()) continue;  // not readable as text: left out, left on disk
    versions.push_back(std::move(*summary));
  }
  std::stable_sort(versions.begin(), versions.end(), newer_summary);
  return versions;
}

Result<VersionDetail> read_note_version(const std::string& id, const std::string& version_id) {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  const auto key = sanitize_file_stem(id);
  if (!key) return command_error(kInvalidNoteId);
  const auto version = sanitize_file_stem(version_id);
  if (!version) return command_error(kInvalidVersionId);
  const fs::path path = versions_folder(*notes, *key) / (*version + ".md");
  auto text = read_text_file(path);
  if (!text.ok()) return command_error(kReadVersionFailed, text.error());
  auto summary = version_summary_of(path, *version, *text);
  return VersionDetail{std::move(summary.id),      std::move(summary.saved_at),
                       std::move(summary.title),   std::move(summary.excerpt),
                       summary.word_count,         std::move(*text)};
}

Result<NoteRecord> restore_note_version(const std::string& id, const std::string& version_id,
                                        const std::string& current_content) {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  if (auto made = create_notes_folder(*notes); !made.ok()) return std::move(made).take_error();
  const auto key = sanitize_file_stem(id);
  if (!key) return command_error(kInvalidNoteId);
  const auto version = sanitize_file_stem(version_id);
  if (!version) return command_error(kInvalidVersionId);
  auto text = read_text_file(versions_folder(*notes, *key) / (*version + ".md"));
  if (!text.ok()) return command_error(kReadVersionContentFailed, text.error());
  if (auto kept = save_version(*notes, *key, current_content); !kept.ok()) {
    return command_error(kSaveBeforeRestoreFailed, kept.error());
  }
  auto saved = save_note_content(*notes, *key, *text);
  if (!saved.ok()) return command_error(kRestoreVersionFailed, saved.error());
  return saved;
}

}  // namespace solvane
