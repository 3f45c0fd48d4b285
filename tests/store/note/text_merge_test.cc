#include "store/note/text_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(merge_texts(c.ancestor, c.ours, c.theirs), c.merged);
  }
}

}  // namespace
}  // namespace solvane
