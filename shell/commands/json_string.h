// A JSON string literal written straight into a buffer: the text
// json_text (json_records.h) gives for the same string, with the same short
// escapes, \u00XX for other control characters, non-ASCII kept as UTF-8 and
// each ill-formed UTF-8 sequence replaced by one U+FFFD, written without a
// JSON value in between. For the large answers, where every byte counts.
#pragma once

#include <string>
#include <string_view>

namespace solvane {

void append_json_string(std::string& out, std::string_view text);

}  // namespace solvane
