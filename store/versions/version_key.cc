#include "store/versions/version_key.h"

#include <glib.h>

#include "store/layout/file_stem.h"
#include "store/note/front_matter.h"

namespace solvane {

std::optional<std::string> version_key(std::string_view id) {
  std::optional<std::string> stem = sanitize_file_stem(id);
  if (!stem || *stem == id) return stem;
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256,
                                              reinterpret_cast<const guchar*>(id.data()), id.size());
  std::string key = ".";
  key += digest;
  g_free(digest);
  return key;
}

std::optional<std::string> legacy_version_key(std::string_view id) {
  std::optional<std::string> stem = sanitize_file_stem(id);
  if (!stem || *stem == id) return std::nullopt;
  return stem;
}

bool version_belongs_to(std::string_view text, std::string_view id, std::string_view key) {
  const std::optional<std::string> own = front_matter_id(text);
  if (!own || *own == id) return true;
  return legacy_version_key(*own) != key;
}

}  // namespace solvane
