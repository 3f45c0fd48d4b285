#include "store/versions/version_key.h"

#include "store/layout/file_stem.h"
#include "store/layout/notes_layout.h"
#include "store/note/front_matter.h"

namespace solvane {

std::optional<std::string> version_key(std::string_view id) {
  std::optional<std::string> stem = sanitize_file_stem(id);
  if (!stem || *stem == id) return stem;
  return "." + id_digest(id);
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
