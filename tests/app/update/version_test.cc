#include <gtest/gtest.h>

#include "shell/app/update_version.h"

namespace solvane {
namespace {

TEST(SemanticVersion, ParsesOnlyStrictVersions) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"1.0.0", true},
      {"0.0.0", true},
      {"10.20.30", true},
      {"1.0.0-alpha", true},
      {"1.0.0-alpha.1", true},
      {"1.0.0-0.3.7", true},
      {"1.0.0-x-y.7.z--", true},
      {"1.0.0+build.5", true},
      {"1.0.0-rc.1+sha.abc", true},
      {"1.0", false},
      {"1.0.0.0", false},
      {"v1.0.0", false},
      {" 1.0.0", false},
      {"1.0.0 ", false},
      {"01.0.0", false},
      {"1.0.0-", false},
      {"1.0.0-a..b", false},
      {"1.0.0-01", false},
      {"1.0.0+", false},
      {"1.0.0-a_b", false},
      {"", false},
      {"1.x.0", false},
      {"99999999999999999999.0.0", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_semantic_version(c.text).has_value(), c.valid) << c.text;
  }
}

TEST(SemanticVersion, OrdersByPrecedence) {
  // Each is older than the next.
  const char* ordered[] = {
      "0.9.9",        "1.0.0-0",       "1.0.0-2",          "1.0.0-10",
      "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
      "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",
      "1.0.1",        "1.2.0",         "1.10.0",           "2.0.0",
  };
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    EXPECT_TRUE(is_newer_version(ordered[i + 1], ordered[i]))
        << ordered[i + 1] << " > " << ordered[i];
    EXPECT_FALSE(is_newer_version(ordered[i], ordered[i + 1]))
        << ordered[i] << " < " << ordered[i + 1];
  }
}

TEST(SemanticVersion, EqualAndUnparsableVersionsAreNotNewer) {
  struct Case {
    const char* offered;
    const char* running;
  } cases[] = {
      {"1.0.0", "1.0.0"}, {"1.0.0+other", "1.0.0"}, {"1.0.0-rc.1", "1.0.0-rc.1"},
      {"2.0", "1.0.0"},   {"v2.0.0", "1.0.0"},      {"2.0.0", "garbage"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(is_newer_version(c.offered, c.running)) << c.offered << " vs " << c.running;
  }
}

}  // namespace
}  // namespace solvane
