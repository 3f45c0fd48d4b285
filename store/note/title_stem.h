// The file stem a note's title gives it: the layout's stem rule applied to the
// title rule of its body's first line. Thread-safe: a pure function.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace solvane {

// sanitize_file_stem(title_from_line(first body line)); none when the body has
// no line or the result is empty.
std::optional<std::string> note_file_stem(std::string_view note_text);

}  // namespace solvane
