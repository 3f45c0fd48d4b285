// The five notes a brand-new store starts with.
#pragma once

#include <array>
#include <string_view>

namespace solvane {

struct StarterNote {
  std::string_view slug;  // the file stem; the id is uuid_v5(slug)
  std::string_view text;  // without the id line, which start-up adds
};

// In the order in which they are written.
extern const std::array<StarterNote, 5> kStarterNotes;

}  // namespace solvane
