// Word count of a version's body, as the native side reports it.
#pragma once

#include <cstdint>
#include <string_view>

namespace solvane {

// Number of maximal runs of characters that are not Unicode White_Space in
// UTF-8 `text`. A byte that starts no valid sequence counts as a
// non-space character.
std::uint64_t count_words(std::string_view text);

}  // namespace solvane
