#include "shell/app/update_release.h"

#include <gtest/gtest.h>

namespace solvane {
namespace {

TEST(SignedRelease, TheTrustedCommentMustNameTheOfferedVersionAndFile) {
  constexpr const char* kUrl = "https://example.org/updates/solvane-1.2.0-x86_64?sig=1#top";
  struct Case {
    const char* comment;
    const char* version;
    bool accepted;
  } cases[] = {
      {"version:1.2.0\tfile:solvane-1.2.0-x86_64", "1.2.0", true},
      {"timestamp:1700000000\tfile:solvane-1.2.0-x86_64\tversion:1.2.0\thashed", "1.2.0", true},
      {"version:1.1.0\tfile:solvane-1.2.0-x86_64", "1.2.0", false},
      {"version:1.2.0\tfile:solvane-1.2.0-x86_64", "1.2.0-rc.1", false},
      {"version:1.2.0 \tfile:solvane-1.2.0-x86_64", "1.2.0", false},
      {"version:1.2.0\tfile:solvane-1.1.0-x86_64", "1.2.0", false},
      {"version:1.2.0\tfile:solvane-1.2.0-x86_64?sig=1", "1.2.0", false},
      {"version:1.2.0 file:solvane-1.2.0-x86_64", "1.2.0", false},
      {"file:solvane-1.2.0-x86_64", "1.2.0", false},
      {"version:1.2.0", "1.2.0", false},
      {"version:1.2.0\tversion:1.2.0\tfile:solvane-1.2.0-x86_64", "1.2.0", false},
      {"", "1.2.0", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_signed_release(c.comment, c.version, kUrl).ok(), c.accepted) << c.comment;
  }
}

TEST(SignedRelease, PackageFileNameIsTheLastPathSegment) {
  EXPECT_EQ(package_file_name("https://h/a/b/pkg"), "pkg");
  EXPECT_EQ(package_file_name("https://h/a/pkg?x=/y#z/w"), "pkg");
  EXPECT_EQ(package_file_name("https://h/a/"), "");
  // A folder address names no file, so no comment matches it.
  EXPECT_FALSE(check_signed_release("version:1.0.0\tfile:", "1.0.0", "https://h/a/").ok());
}

}  // namespace
}  // namespace solvane
