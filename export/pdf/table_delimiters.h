// md4c takes a line as a table's delimiter row only when each of its cells
// has three dashes or more; the GitHub dialect takes one ("|-|:-:|").
//
// Thread-safe: a pure function.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace solvane::pdf {

// The md4c flags every parse of a note body uses.
int markdown_parser_flags();

// `markdown` with the dashes of every cell of each delimiter row that md4c
// would leave as paragraph text padded to three, so that it starts a table
// there; none when no row needs it. A delimiter row is the second line of a
// paragraph whose first line holds a "|" (in code spans too, as md4c reads
// it), itself holding a "|" and only cells of an optional ":", one dash or
// more and an optional ":".
// Lines in code blocks and HTML stay as they are.
std::optional<std::string> widen_table_delimiters(std::string_view markdown);

}  // namespace solvane::pdf
