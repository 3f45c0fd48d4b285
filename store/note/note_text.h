// Text rules of a note: Unicode white space, lines, title and excerpt.
//
// White space is the Unicode White_Space set (decoded from UTF-8), not
// isspace. Lines split at LF; a CR before the LF goes with it; a last line
// without LF counts, a LF at the very end starts no further line, an empty
// text has no lines. Thread-safe: pure functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solvane {

inline constexpr std::string_view kUntitled = "Untitled";
inline constexpr std::string_view kNoAdditionalText = "No additional text";

// True for a code point of the Unicode White_Space property.
bool is_white_space(char32_t c);

// `text` without white space at either end (a view into `text`).
std::string_view trim_white_space(std::string_view text);
std::string_view trim_white_space_start(std::string_view text);

// True when `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// Decodes the code point that starts at text[pos] into `cp` and answers its
// length in bytes; 0 for an ill-formed sequence (overlong, surrogate, cut).
std::size_t decode_utf8(std::string_view text, std::size_t pos, char32_t& cp);

// `bytes` as UTF-8 with every ill-formed sequence replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

// The lines of `text` (views into it), by the rule above.
std::vector<std::string_view> text_lines(std::string_view text);

// One line cleaned to a title: trimmed; a leading "#" run and the white space
// after it removed; the leading run of spaces, "*", "-", ">" removed; trimmed;
// "`", then "*", then "_" removed from both ends; trimmed. May be empty.
std::string title_from_line(std::string_view line);

// title_from_line of the body's first line; none when the body has no line or
// the result is empty. Readers show kUntitled for none.
std::optional<std::string> note_title(std::string_view body);

// The first trimmed body line that is not empty and does not begin with "#",
// "---", "tags:" or "id:", with its leading run of spaces, "*", "-", ">"
// removed, trimmed and stripped of "`" at both ends (may be empty);
// kNoAdditionalText when every line is skipped.
std::string note_excerpt(std::string_view body);

}  // namespace solvane
