// UTF-8 and the Unicode White_Space set: the text rules below every other
// rule of the store (file names, note text, front matter), so that every
// layer reads text the same way. Thread-safe: pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace solvane {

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

// Appends `cp` as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
void append_utf8(std::string& out, char32_t cp);

// `bytes` as UTF-8 with every ill-formed sequence replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace solvane
