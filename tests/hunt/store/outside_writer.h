// The outside programs of the store hunt: each write style as another
// program on the machine does it, with plain system calls (and sed), never
// through the store.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/hunt/store/plan.h"

namespace solvane::hunt {

// Unique lines of one writer: "hunt <who> <n>".
class Tokens {
 public:
  explicit Tokens(std::string who) : m_who(std::move(who)) {}
  std::string take() { return "hunt " + m_who + " " + std::to_string(m_next++); }

 private:
  std::string m_who;
  int m_next = 0;
};

// The hunt's lines of a text, in order (a CR before a LF is dropped).
std::vector<std::string> hunt_lines(std::string_view text);

// What one outside write did.
struct Written {
  std::vector<std::string> added;    // lines now in the folder
  std::vector<std::string> removed;  // lines it took out on purpose
  std::optional<std::string> new_id;   // the id of a note it created
  std::optional<std::string> lost_id;  // the id of a note whose file it emptied or removed
  // A sync engine's temporary file it wrote, with its bytes while it is left
  // there (nobody else may touch it), none once renamed into place.
  std::optional<std::pair<std::filesystem::path, std::optional<std::string>>> temp;
};

// One write in `style` into the note file `target` of the folder `notes`
// (the creating styles make a file of their own beside it). A write that
// cannot be done (the file is gone) does nothing.
Written write_outside(Style style, const std::filesystem::path& notes,
                      const std::filesystem::path& target, Tokens& tokens, std::mt19937& random);

// A program that keeps `target` open and appends `count` lines, one every
// `pace_ms`; `done` is told of each line written.
void held_append(const std::filesystem::path& target, int count, int pace_ms, Tokens& tokens,
                 const std::function<void(const Written&)>& done);

}  // namespace solvane::hunt
