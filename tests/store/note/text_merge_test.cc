#include "store/note/text_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace solvane {
namespace {

TEST(TextMerge, InsertionsAtOnePointAreKeptAndChangedLinesConflict) {
  const std::string base = "# T\none\ntwo\nthree\n";
  const std::string markers(40, '<');
  struct Case {
    const char* what;
    std::string ancestor, ours, theirs;
    std::optional<std::string> merged;
  };
  const Case cases[] = {
      {"both append at the end: theirs first", base, base + "typed\n", base + "appended\n",
       base + "appended\ntyped\n"},
      {"both append several lines", base, base + "t1\nt2\n", base + "a1\na2\na3\n",
       base + "a1\na2\na3\nt1\nt2\n"},
      {"both insert in the middle", base, "# T\none\nmine\ntwo\nthree\n",
       "# T\none\nother\ntwo\nthree\n", "# T\none\nother\nmine\ntwo\nthree\n"},
      {"the same insertion once", base, base + "same\n", base + "same\n", base + "same\n"},
      {"a last line without LF that both extend", "# T\none", "# T\none\ntyped",
       "# T\none\nappended", "# T\none\nappended\ntyped"},
      {"one side's last line without LF", "# T\none\n", "# T\none\ntyped",
       "# T\none\nappended\n", "# T\none\nappended\ntyped\n"},
      {"changes on separate lines merge", "a\nb\nc\nd\ne\n", "A\nb\nc\nd\ne\n",
       "a\nb\nc\nd\nE\n", "A\nb\nc\nd\nE\n"},
      {"the same line changed both ways", base, "# T\nmine\ntwo\nthree\n",
       "# T\nother\ntwo\nthree\n", std::nullopt},
      {"a line changed while the other side inserts after it", base,
       "# T\nmine\ntwo\nthree\n", "# T\none\nadded\ntwo\nthree\n", std::nullopt},
      {"a line removed while the other side changes it", base, "# T\ntwo\nthree\n",
       "# T\nother\ntwo\nthree\n", std::nullopt},
      {"a marker-like line in a note", base, base + markers + "\n", base + "appended\n",
       std::nullopt},
      {"one insertion begins the other", "A\n", "A\nX\n", "A\nX\nY\n", "A\nX\nY\n"},
      {"the other insertion begins this one", "A\n", "A\nX\nY\n", "A\nX\n", "A\nX\nY\n"},
      {"one insertion ends the other", "A\n", "A\nY\n", "A\nX\nY\n", "A\nX\nY\n"},
      {"insertions with a common first and last line", "A\nB\n", "A\nP\nX\nS\nB\n",
       "A\nP\nY\nS\nB\n", "A\nP\nY\nX\nS\nB\n"},
      {"one insertion inside the other", "A\n", "A\nP\nS\n", "A\nP\nM\nS\n",
       "A\nP\nM\nS\n"},
      {"insertions after a last line without LF, one beginning the other", "A", "A\nX",
       "A\nX\nY", "A\nX\nY"},
      {"appends of a sync engine's two sides", base, base + "t1\n", base + "t1\nt2\n",
       base + "t1\nt2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(merge_texts(c.ancestor, c.ours, c.theirs), c.merged);
  }
}

TEST(TextMerge, TextWithANulMergesAsText) {
  auto lines = [](const std::vector<std::pair<int, std::string>>& changes) {
    std::vector<std::string> all;
    for (int i = 1; i <= 12; ++i) all.push_back("line " + std::to_string(i));
    all[4] = std::string("a NUL \0 here", 12);
    for (const auto& [number, text] : changes) all[number - 1] = text;
    std::string out;
    for (const std::string& line : all) out += line + "\n";
    return out;
  };
  const std::string base = lines({});
  const std::string private_use = "\xee\x80\x80";  // U+E000
  struct Case {
    const char* what;
    std::string ancestor, ours, theirs;
    std::optional<std::string> merged;
  };
  const Case cases[] = {
      {"lines 2 and 10 changed", base, lines({{2, "ours"}}), lines({{10, "theirs"}}),
       lines({{2, "ours"}, {10, "theirs"}})},
      {"the NUL line changed on one side", base, lines({{5, std::string(2, '\0')}}),
       lines({{10, "theirs"}}), lines({{5, std::string(2, '\0')}, {10, "theirs"}})},
      {"a private-use character beside the NUL", lines({{3, private_use}}),
       lines({{3, private_use}, {2, "ours"}}), lines({{3, private_use}, {10, "theirs"}}),
       lines({{3, private_use}, {2, "ours"}, {10, "theirs"}})},
      {"the same line changed both ways", base, lines({{2, "ours"}}), lines({{2, "theirs"}}),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(merge_texts(c.ancestor, c.ours, c.theirs), c.merged);
  }
}

}  // namespace
}  // namespace solvane
