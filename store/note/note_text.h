// Text rules of a note: lines, title and excerpt.
//
// White space is that of store/unicode_text.h. Lines split at LF; a CR
// before the LF goes with it; a last line without LF counts, a LF at the very
// end starts no further line, an empty text has no lines. Thread-safe: pure
// functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solvane {

inline constexpr std::string_view kUntitled = "Untitled";
inline constexpr std::string_view kNoAdditionalText = "No additional text";

// The lines of `text` (views into it), by the rule above.
std::vector<std::string_view> text_lines(std::string_view text);

// One line cleaned to a title, by the one rule the page shares (the cases in
// webui/model/title-cases.json): trimmed; a leading "#" run and the white
// space after it removed; the leading run of spaces, "*", "-", ">" removed;
// trimmed; every "`" removed; a run of "*" or "_" removed where it opens or
// closes emphasis (at either end, or with white space on one side only);
// trimmed. May be empty.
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
