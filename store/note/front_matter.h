// Front matter: the block between a first line "---" and the next line that
// begins with "---".
//
// A text opens a front matter when its first four characters are "---" and LF
// ("---" CR LF opens none). The closing is the first LF followed by "---"
// after those four characters. The inner text lies between them; the body is
// what follows the closing's three dashes with every leading CR and LF
// removed. Without an opening or a closing the body is the whole text.
// Thread-safe: pure functions.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solvane {

// The parts of a text that has a front matter (views into that text).
struct FrontMatter {
  std::string_view inner;  // between the opening LF and the closing LF
  std::string_view rest;   // from the closing LF to the end of the text
  std::string_view body;   // after the closing dashes, leading CR/LF removed
};

// The front matter of `text`, or none.
std::optional<FrontMatter> split_front_matter(std::string_view text);

// The body of `text`: the whole text when it has no front matter.
std::string_view strip_front_matter(std::string_view text);

// The value of the first trimmed inner line that begins with "id:", trimmed;
// none when there is no front matter, no such line, or that value is empty.
std::optional<std::string> front_matter_id(std::string_view text);

// The value of the first trimmed inner line that begins with `key` (with its
// colon, as "conflict_of:"), trimmed; none without a front matter, such a
// line or a value.
std::optional<std::string> front_matter_value(std::string_view text, std::string_view key);

// `text` unchanged when front_matter_id finds an id; otherwise the text with
// the line "id: <id>" first in its front matter (a new block in front of the
// text when it has none).
std::string ensure_front_matter_id(std::string_view text, std::string_view id);

// `text` with "<lines>" put first in its front matter, by the rule of
// ensure_front_matter_id (a new block when the text has none). `lines` carries
// no trailing LF.
std::string prepend_front_matter_lines(std::string_view text, std::string_view lines);

// The inner text without its lines whose trimmed form begins with one of
// `keys` (each with its colon, as "id:"), joined with single LFs (no LF
// after the last).
std::string drop_key_lines(std::string_view inner, std::initializer_list<std::string_view> keys);

// drop_key_lines with "id:".
std::string drop_id_lines(std::string_view inner);

// The tags of the first inner line whose trimmed form begins with "tags:":
// leading "[" and trailing "]" runs removed, then parse_tag_list. Empty when
// there is no front matter or no such line.
std::vector<std::string> front_matter_tags(std::string_view text);

// Splits at ","; each piece trimmed, then stripped of '"' and then of "'" at
// both ends; empty pieces dropped. Order, case and duplicates are kept.
std::vector<std::string> parse_tag_list(std::string_view value);

}  // namespace solvane
