#include "shell/commands/json_string.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "shell/commands/json_records.h"

namespace solvane {
namespace {

std::string written(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string by_library(const std::string& text) { return json_text(nlohmann::ordered_json(text)); }

TEST(JsonString, WritesWhatTheLibraryWrites) {
  const std::string cases[] = {
      "",
      "plain text that runs past eight bytes",
      "quote \" backslash \\ slash / delete \x7f",
      std::string("\0\x01\x08\x09\x0a\x0b\x0c\x0d\x1f ", 11),
      "caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x93\x9d \xf4\x8f\xbf\xbf \xef\xbf\xbf",
      // Ill-formed: a bad lead, overlongs, a surrogate, past U+10FFFF, a
      // sequence cut by another byte and one cut by the end.
      "\xff\xfe \x80 \xc0\xaf \xc1\xbf \xe0\x80\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xf5",
      "\xe2\x82(  \xf0\x9f\x93\"  \xc3",
      "\xe2\x80",
  };
  for (const std::string& text : cases) EXPECT_EQ(written(text), by_library(text)) << text;
}

TEST(JsonString, MatchesTheLibraryOnRandomBytes) {
  std::mt19937 random(20261217);
  // Mostly text, with every kind of byte mixed in.
  const std::string pool = std::string("ab \"\\\n\t\x01\x7f", 10) +
                           "\xc3\xa9\xe2\x80\xa6\xf0\x9f\x93\x9d\x80\xbf\xc0\xe0\xed\xf4\xf5\xff";
  for (int round = 0; round < 5000; ++round) {
    std::string text(random() % 40, ' ');
    for (char& c : text) c = pool[random() % pool.size()];
    ASSERT_EQ(written(text), by_library(text)) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace solvane
