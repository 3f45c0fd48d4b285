#include "store/layout/file_stem.h"

#include <sys/stat.h>

#include "store/unicode_text.h"

namespace solvane {

namespace {

bool is_forbidden(char32_t cp) {
  switch (cp) {
    case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
      return true;
    default:
      return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F);
  }
}

bool entry_exists(const std::filesystem::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string_view cut_utf8_bytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string filter_file_name_chars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp = 0;
    std::size_t len = decode_utf8(text, pos, cp);
    if (len == 0) {
      ++pos;
      continue;
    }
    if (!is_forbidden(cp)) out.append(text.substr(pos, len));
    pos += len;
  }
  return out;
}

std::optional<std::string> sanitize_file_stem(std::string_view text) {
  std::string filtered = filter_file_name_chars(text);
  std::string_view rest = filtered;

  // Collapse white-space runs to one space; drop them at both ends.
  std::string joined;
  joined.reserve(filtered.size());
  while (true) {
    rest = trim_white_space_start(rest);
    if (rest.empty()) break;
    std::size_t end = 0;
    while (end < rest.size()) {
      char32_t cp = 0;
      std::size_t len = decode_utf8(rest, end, cp);
      if (is_white_space(cp)) break;
      end += len;
    }
    if (!joined.empty()) joined += ' ';
    joined.append(rest.substr(0, end));
    rest.remove_prefix(end);
  }

  std::string_view stem = joined;
  std::size_t first = stem.find_first_not_of(". ");
  if (first == std::string_view::npos) return std::nullopt;
  stem = stem.substr(first, stem.find_last_not_of(". ") - first + 1);

  // Cut to the code-point and byte limits, at a code-point boundary.
  std::size_t end = 0;
  for (std::size_t count = 0; end < stem.size() && count < kMaxStemCodePoints; ++count) {
    char32_t cp = 0;
    std::size_t len = decode_utf8(stem, end, cp);
    if (end + len > kMaxStemBytes) break;
    end += len;
  }
  if (end == 0) return std::nullopt;
  return std::string(stem.substr(0, end));
}

std::string free_file_stem(const std::filesystem::path& folder, std::string_view wanted,
                           std::string_view current) {
  for (std::uint64_t n = 1;; ++n) {
    std::string candidate(wanted);
    if (n > 1) candidate += " " + std::to_string(n);
    if (candidate == current) return candidate;
    if (!entry_exists(folder / (candidate + ".md"))) return candidate;
  }
}

}  // namespace solvane
