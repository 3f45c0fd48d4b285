#include "store/layout/file_stem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "store/note/title_stem.h"
#include "store/unicode_text.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

std::string repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(FileStemTest, SanitizeFileStem) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> stem;
  };
  const std::vector<Case> cases = {
      {"plain", "Plans", "Plans"},
      {"only dots, spaces and forbidden", ". .*?/\\:|<>\" ..", std::nullopt},
      {"colon, question mark, spaces, trailing dot", "Q: why?   now.", "Q why now"},
      {"controls removed, tab included", "a\tb\x01" "c\x7f\u0085d", "abcd"},
      {"Unicode white space collapses", "\u3000a\u00a0\u2003 b\u2028", "a b"},
      {"dots inside stay", "..v1.2..", "v1.2"},
      {"empty", "", std::nullopt},
      {"130 letters keep 120", repeat("a", 130), repeat("a", 120)},
      {"cut after the trim may end in a space", repeat("a", 119) + " bcd", repeat("a", 119) + " "},
      // 3-byte characters: 66 fit in 200 bytes, 67 do not.
      {"CJK capped at 200 bytes", repeat("\u4e2d", 120), repeat("\u4e2d", 66)},
      {"4-byte characters capped at 200 bytes", repeat("\U0001f600", 60),
       repeat("\U0001f600", 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stem = sanitize_file_stem(c.text);
    EXPECT_EQ(stem, c.stem);
    if (stem) {
      EXPECT_LE(stem->size(), kMaxStemBytes);
      EXPECT_TRUE(is_valid_utf8(*stem));
    }
  }
}

TEST(FileStemTest, NoteFileStemFollowsTheTitle) {
  struct Case {
    std::string text;
    std::optional<std::string> stem;
  };
  const std::vector<Case> cases = {
      {"---\nid: a\n---\n# Trip: Rome?\nbody", "Trip Rome"},
      {"---\nid: a\n---\n", std::nullopt},
      {"\nSecond line", std::nullopt},
      {"# ...\n", std::nullopt},
      {"## " + repeat("\u6771\u4eac", 60) + "\n", repeat("\u6771\u4eac", 33)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(note_file_stem(c.text), c.stem);
  }
}

TEST(FileStemTest, FreeFileStemCountsFromTwo) {
  testing::TempHome home;
  const auto folder = home.home();
  for (const char* name : {"Plans.md", "Plans 2.md", "Plans 4.md", "Other.txt"}) {
    testing::write_file(folder / name, "x");
  }
  struct Case {
    std::string wanted;
    std::string current;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Plans", "", "Plans 3"},
      {"Plans", "Plans", "Plans"},
      {"Plans", "Plans 2", "Plans 2"},
      {"plans", "Plans", "plans"},  // letter case counts on this file system
      {"Other", "", "Other"},
      {"New", "", "New"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted + " / " + c.current);
    EXPECT_EQ(free_file_stem(folder, c.wanted, c.current), c.expected);
  }
}

}  // namespace
}  // namespace solvane
