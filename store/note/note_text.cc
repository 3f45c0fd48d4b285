#include "store/note/note_text.h"

#include <algorithm>

#include "store/unicode_text.h"

namespace solvane {
namespace {

bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  for (auto prefix : prefixes) {
    if (text.starts_with(prefix)) return true;
  }
  return false;
}

std::string_view strip_marker_run(std::string_view text) {
  std::size_t n = text.find_first_not_of(" *->");
  return n == std::string_view::npos ? std::string_view() : text.substr(n);
}

std::string_view strip_char_both_ends(std::string_view text, char c) {
  while (!text.empty() && text.front() == c) text.remove_prefix(1);
  while (!text.empty() && text.back() == c) text.remove_suffix(1);
  return text;
}

// Whether the code point that ends just before `end` / starts at `pos` is
// white space.
// REQUIRES: end > 0.
bool white_space_before(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  char32_t cp = 0;
  return decode_utf8(text, start, cp) != 0 && is_white_space(cp);
}

bool white_space_at(std::string_view text, std::size_t pos) {
  char32_t cp = 0;
  return decode_utf8(text, pos, cp) != 0 && is_white_space(cp);
}

// Runs of "*" or "_" that open or close emphasis removed: those at either
// end and those with white space on one side only ("snake_case" and "2 * 3"
// keep theirs).
std::string strip_emphasis_runs(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c != '*' && c != '_') {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && (text[end] == '*' || text[end] == '_')) ++end;
    const bool at_end = i == 0 || end == text.size();
    if (!at_end && white_space_before(text, i) == white_space_at(text, end)) {
      out.append(text.substr(i, end - i));
    }
    i = end;
  }
  return out;
}

}  // namespace

std::vector<std::string_view> text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    std::string_view line = text.substr(0, lf);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(lf + 1);
  }
  return lines;
}

std::string title_from_line(std::string_view line) {
  std::string_view t = trim_white_space(line);
  if (t.starts_with('#')) {
    t.remove_prefix(std::min(t.find_first_not_of('#'), t.size()));
    t = trim_white_space_start(t);
    if (t.empty()) return {};
  }
  t = trim_white_space(strip_marker_run(t));
  std::string no_code;
  for (char c : t) {
    if (c != '`') no_code += c;
  }
  return std::string(trim_white_space(strip_emphasis_runs(no_code)));
}


std::optional<std::string> note_title(std::string_view body) {
  std::size_t lf = body.find('\n');
  if (body.empty()) return std::nullopt;
  std::string title = title_from_line(body.substr(0, lf));
  if (title.empty()) return std::nullopt;
  return title;
}

std::string note_excerpt(std::string_view body) {
  for (std::string_view line : text_lines(body)) {
    std::string_view t = trim_white_space(line);
    if (t.empty() || starts_with_any(t, {"#", "---", "tags:", "id:"})) continue;
    t = trim_white_space(strip_marker_run(t));
    return std::string(strip_char_both_ends(t, '`'));
  }
  return std::string(kNoAdditionalText);
}

}  // namespace solvane
