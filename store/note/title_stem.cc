#include "store/note/title_stem.h"

#include <vector>

#include "store/layout/file_stem.h"
#include "store/note/front_matter.h"
#include "store/note/note_text.h"

namespace solvane {

std::optional<std::string> note_file_stem(std::string_view note_text) {
  std::vector<std::string_view> lines = text_lines(strip_front_matter(note_text));
  if (lines.empty()) return std::nullopt;
  return sanitize_file_stem(title_from_line(lines.front()));
}

}  // namespace solvane
