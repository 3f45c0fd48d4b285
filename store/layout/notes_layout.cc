#include "store/layout/notes_layout.h"

#include <glib.h>

#include "store/layout/machine_state.h"

#include <cstdlib>

#include "store/store_errors.h"
#include "store/unicode_text.h"

namespace solvane {

namespace fs = std::filesystem;

namespace {
// Longer ids are hashed, so that the copy's name and its temporary name fit.
constexpr std::size_t kMaxPlainKeyBytes = 200;
}  // namespace

Result<fs::path> notes_folder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr) home = std::getenv("USERPROFILE");
  if (home == nullptr) return error(std::string(kNoHomeFolder));
  return fs::path(home) / "Documents" / "Solvane";
}

fs::path archived_folder(const fs::path& notes) { return notes / kArchivedFolderName; }

fs::path meta_folder(const fs::path& notes) { return notes / kMetaFolderName; }

fs::path recently_deleted_folder(const fs::path& notes) {
  return meta_folder(notes) / kRecentlyDeletedFolderName;
}

fs::path sync_base_folder(const fs::path& notes) {
  return machine_state_folder(notes) / kSyncBaseFolderName;
}

fs::path synced_sync_base_folder(const fs::path& notes) {
  return meta_folder(notes) / kSyncBaseFolderName;
}

bool id_can_name_file(std::string_view id) {
  for (std::size_t pos = 0; pos < id.size();) {
    char32_t cp = 0;
    std::size_t len = decode_utf8(id, pos, cp);
    if (len == 0) {
      ++pos;  // a stray byte is no control character
      continue;
    }
    if (cp == '/' || cp == '\\' || cp == ':' || cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F)) {
      return false;
    }
    pos += len;
  }
  return true;
}

std::optional<std::string> sync_base_key(std::string_view id) {
  if (id_can_name_file(id) && id.size() <= kMaxPlainKeyBytes) return std::string(id);
  // ":" and the id's digest: no id that names its copy itself holds ":".
  return ":" + id_digest(id);
}

std::string id_digest(std::string_view id) {
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256,
                                              reinterpret_cast<const guchar*>(id.data()), id.size());
  std::string hex = digest;
  g_free(digest);
  return hex;
}

std::optional<fs::path> sync_base_path(const fs::path& notes, std::string_view key) {
  const bool hashed = key.size() == 65 && key[0] == ':' &&
                      key.find_first_not_of("0123456789abcdef", 1) == std::string_view::npos;
  if (!hashed && !id_can_name_file(key)) return std::nullopt;
  std::string name(key);
  name += ".md";
  return sync_base_folder(notes) / name;
}

fs::path versions_folder(const fs::path& notes, std::string_view key) {
  return meta_folder(notes) / kVersionsFolderName / std::string(key);
}

Status create_notes_folder(const std::filesystem::path& notes) {
  std::error_code ec;
  std::filesystem::create_directories(notes, ec);
  if (ec) return command_error(kCreateNotesFolderFailed, ec.message());
  return {};
}

}  // namespace solvane
