// UUIDs for note ids: name-based (version 5) and time-ordered (version 7),
// as lower-case text in the 8-4-4-4-12 form.
#pragma once

#include <string>
#include <string_view>

namespace solvane {

// The fixed namespace of name-based note ids.
inline constexpr std::string_view kNoteIdNamespace = "9f1c2e7a-4b3d-4c6e-8a2f-1d5e6f70a1b2";

// Version 5 UUID of `name` in kNoteIdNamespace.
std::string uuid_v5(std::string_view name);

// Version 7 UUID: 48-bit millisecond time from now_ms(), version and variant
// bits, the rest random (getrandom).
std::string uuid_v7();

}  // namespace solvane
