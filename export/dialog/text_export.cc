#include "export/dialog/text_export.h"

#include "store/unicode_text.h"

namespace solvane {

std::string plain_text_export(std::string_view body) {
  const std::string_view trimmed = trim_white_space(body);
  if (trimmed.empty()) return {};
  // Trimming both ends and keeping the start gives the body without its end.
  std::string text(body.substr(0, static_cast<std::size_t>(trimmed.data() - body.data()) +
                                      trimmed.size()));
  text += '\n';
  return text;
}

}  // namespace solvane
