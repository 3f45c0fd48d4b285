#include "store/note/front_matter.h"

#include <algorithm>

#include "store/note/note_text.h"
#include "store/unicode_text.h"

namespace solvane {
namespace {

constexpr std::string_view kOpening = "---\n";
constexpr std::string_view kClosing = "\n---";

// The value after `key` on the first inner line whose trimmed form begins
// with it (trimmed), or none when no line does.
std::optional<std::string_view> first_key_value(std::string_view inner, std::string_view key) {
  for (std::string_view line : text_lines(inner)) {
    std::string_view t = trim_white_space(line);
    if (t.starts_with(key)) return trim_white_space(t.substr(key.size()));
  }
  return std::nullopt;
}

std::string_view strip_all(std::string_view text, char c) {
  while (!text.empty() && text.front() == c) text.remove_prefix(1);
  while (!text.empty() && text.back() == c) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<FrontMatter> split_front_matter(std::string_view text) {
  if (!text.starts_with(kOpening)) return std::nullopt;
  std::size_t close = text.find(kClosing, kOpening.size());
  if (close == std::string_view::npos) return std::nullopt;
  FrontMatter fm;
  fm.inner = text.substr(kOpening.size(), close - kOpening.size());
  fm.rest = text.substr(close);
  std::string_view body = text.substr(close + kClosing.size());
  body.remove_prefix(std::min(body.find_first_not_of("\r\n"), body.size()));
  fm.body = body;
  return fm;
}

std::string_view strip_front_matter(std::string_view text) {
  auto fm = split_front_matter(text);
  return fm ? fm->body : text;
}

std::optional<std::string> front_matter_id(std::string_view text) {
  auto fm = split_front_matter(text);
  if (!fm) return std::nullopt;
  auto value = first_key_value(fm->inner, "id:");
  if (!value || value->empty()) return std::nullopt;
  return std::string(*value);
}

std::optional<std::string> front_matter_value(std::string_view text, std::string_view key) {
  auto fm = split_front_matter(text);
  if (!fm) return std::nullopt;
  auto value = first_key_value(fm->inner, key);
  if (!value || value->empty()) return std::nullopt;
  return std::string(*value);
}

std::string prepend_front_matter_lines(std::string_view text, std::string_view lines) {
  std::string out(kOpening);
  out += lines;
  out += '\n';
  if (auto fm = split_front_matter(text)) {
    out += fm->inner;
    out += fm->rest;
  } else {
    out += "---\n";
    out += text;
  }
  return out;
}

std::string ensure_front_matter_id(std::string_view text, std::string_view id) {
  if (front_matter_id(text)) return std::string(text);
  std::string line = "id: ";
  line += id;
  return prepend_front_matter_lines(text, line);
}

std::string drop_key_lines(std::string_view inner, std::initializer_list<std::string_view> keys) {
  std::string out;
  bool first = true;
  for (std::string_view line : text_lines(inner)) {
    const std::string_view trimmed = trim_white_space(line);
    if (std::any_of(keys.begin(), keys.end(), [&](std::string_view key) { return trimmed.starts_with(key); })) continue;
    if (!first) out += '\n';
    out += line;
    first = false;
  }
  return out;
}

std::string drop_id_lines(std::string_view inner) { return drop_key_lines(inner, {"id:"}); }

std::vector<std::string> front_matter_tags(std::string_view text) {
  auto fm = split_front_matter(text);
  if (!fm) return {};
  auto value = first_key_value(fm->inner, "tags:");
  if (!value) return {};
  std::string_view v = *value;
  while (v.starts_with('[')) v.remove_prefix(1);
  while (v.ends_with(']')) v.remove_suffix(1);
  return parse_tag_list(v);
}

std::vector<std::string> parse_tag_list(std::string_view value) {
  std::vector<std::string> tags;
  while (true) {
    std::size_t comma = value.find(',');
    std::string_view piece = trim_white_space(value.substr(0, comma));
    piece = strip_all(strip_all(piece, '"'), '\'');
    if (!piece.empty()) tags.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return tags;
}

}  // namespace solvane
