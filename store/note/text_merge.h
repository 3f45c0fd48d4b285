// The three-way line merge of the save path.
// Thread-safe: pure functions over whole texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace solvane {

// Merges the changes of `ours` and `theirs` against `ancestor`, line by line.
// Where both sides only inserted lines at the same point (no ancestor line
// changed there) both insertions are kept, the lines of `theirs` first and
// the lines both inserted alike (at the start or end of the insertions) once.
// A NUL is text like any other character. None
// when both sides changed the same ancestor lines differently, or the merge
// fails.
std::optional<std::string> merge_texts(std::string_view ancestor, std::string_view ours,
                                       std::string_view theirs);

}  // namespace solvane
