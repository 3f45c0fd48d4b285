#include "store/versions/stem_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store/versions/word_count.h"

namespace solvane {
namespace {

TEST(LeadingNumber, ReadsTheTextBeforeTheFirstDash) {
  const std::string max128 = "340282366920938463463374607431768211455";
  const struct {
    std::string stem;
    std::optional<std::string> number;
  } cases[] = {
      {"1715000000000", "1715000000000"},
      {"1715000000000-2", "1715000000000"},
      {"1715000000000-Plan-3", "1715000000000"},
      {"+42", "42"},
      {"007", "7"},
      {max128, max128},
      {"340282366920938463463374607431768211456", std::nullopt},  // 2^128
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-5", std::nullopt},
      {"++1", std::nullopt},
      {"12a", std::nullopt},
      {" 12", std::nullopt},
      {"draft", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto n = leading_number(c.stem);
    ASSERT_EQ(n.has_value(), c.number.has_value()) << c.stem;
    if (n) {
      EXPECT_EQ(stem_number_text(*n), *c.number) << c.stem;
    }
  }
}

TEST(CompareVersionStems, OrdersByTimeThenCounterThenName) {
  // Each pair: older, newer.
  const struct {
    std::string older, newer;
  } cases[] = {
      {"1000", "1001"},
      {"999", "1000"},
      {"1000", "1000-2"},
      {"1000-2", "1000-3"},
      {"1000-9", "1000-10"},
      {"1000-10", "1001"},
      {"draft", "1"},
      {"0-x", "draft"},  // equal time 0 and counter: by bytes
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(compare_version_stems(c.older, c.newer) < 0) << c.older << " < " << c.newer;
    EXPECT_TRUE(compare_version_stems(c.newer, c.older) > 0) << c.newer << " > " << c.older;
  }
  EXPECT_TRUE(compare_version_stems("1000-2", "1000-2") == 0);
}

TEST(CountWords, CountsRunsOfNonWhiteSpace) {
  const struct {
    std::string text;
    std::uint64_t words;
  } cases[] = {
      {"", 0},
      {" \t\n\r\v\f", 0},
      {"  one\ttwo\n\n   three  ", 3},
      {"no-break\u00a0space", 2},
      {"ideographic\u3000space", 2},
      {"thin\u2009and\u205fmath", 3},
      {"next\u0085line", 2},
      {"zero\u200bwidth", 1},  // not White_Space
      {"caf\u00e9 cr\u00e8me", 2},
      {"\x85 bad", 2},  // a stray continuation byte is a character
  };
  for (const auto& c : cases) EXPECT_EQ(count_words(c.text), c.words) << c.text;
}

}  // namespace
}  // namespace solvane
