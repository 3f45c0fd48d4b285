// Numbers carried at the front of file stems: the save time of a version
// file ("1715000000000", "1715000000000-2") and the move time of an archived
// or deleted note ("1715000000000-Plan").
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace solvane {

using StemNumber = unsigned __int128;

// The text before the first "-" of `stem` (the whole stem when it has none)
// read as an unsigned decimal number, an optional leading "+" allowed.
// None when that text is empty, a lone sign, holds anything but digits or
// does not fit in 128 bits.
std::optional<StemNumber> leading_number(std::string_view stem);

// Order of version stems, newest last: by leading number (none counts as 0),
// then by the counter after the first "-" compared as a number (a stem
// without "-" counts as 1, one whose rest is no number as 0), then by the
// stem's bytes. So "T" < "T-2" < "T-10" within one millisecond T.
std::strong_ordering compare_version_stems(std::string_view a, std::string_view b);

// Decimal text of a stem number.
std::string stem_number_text(StemNumber n);

}  // namespace solvane
