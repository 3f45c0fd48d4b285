#include "store/note/line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solvane {
namespace {

// The page keeps the same table (webui/model/line-ends.test.ts): it puts
// edited bodies into a note by this rule.
TEST(LineEnds, ABodyIsCrlfWhenMoreOfItsLineEndsAreCrlf) {
  struct Case {
    const char* name;
    std::string body;
    bool crlf;
  };
  const std::vector<Case> cases = {
      {"every line CR LF", "a\r\nb\r\n", true},
      {"every line LF", "a\nb\n", false},
      {"more CR LF than LF", "a\r\nb\r\nc\n", true},
      {"as many of each", "a\r\nb\nc", false},
      {"more LF than CR LF", "a\r\nb\nc\n", false},
      {"lone CRs do not count", "a\rb\rc\r\n", true},
      {"one line", "one line", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(has_crlf_line_ends(c.body), c.crlf);
  }
}

TEST(LineEnds, ConvertsBothWaysAndKeepsLoneCrs) {
  EXPECT_EQ(to_lf_line_ends("a\r\nb\rc\n"), "a\nb\rc\n");
  EXPECT_EQ(to_crlf_line_ends("a\nb\r\nc\rd"), "a\r\nb\r\nc\rd");
}

}  // namespace
}  // namespace solvane
