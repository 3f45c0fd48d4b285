// Semantic versions (MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]) as the updater
// compares them. Thread-safe: pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solvane {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers, in order
};

// Parses a strict semantic version: three numbers without leading zeros, an
// optional pre-release of non-empty [0-9A-Za-z-] identifiers (numeric ones
// without leading zeros) and an optional build part, which is dropped. None
// for anything else, including a leading "v" or surrounding white space.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

// Precedence order: negative, zero or positive as `a` is older than, equal to
// or newer than `b`. A pre-release is older than its release; numeric
// identifiers are older than alphanumeric ones and compare as numbers.
int compare_versions(const SemanticVersion& a, const SemanticVersion& b);

// True when `offered` parses and is newer than `running`, which must parse
// too; any text that does not parse gives false.
bool is_newer_version(std::string_view offered, std::string_view running);

}  // namespace solvane
