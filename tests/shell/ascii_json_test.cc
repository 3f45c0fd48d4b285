#include "shell/commands/ascii_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/commands/json_records.h"
#include "store/unicode_text.h"

namespace solvane {
namespace {

TEST(AsciiJson, EscapesEveryCharacterBeyondAsciiWhereThatIsShorterThanTwoBytesEach) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {R"({"a":"plain \"text\"\n"})", R"({"a":"plain \"text\"\n"})"},
      {"{\"t\":\"caf\xc3\xa9 and more\"}", R"({"t":"caf\u00e9 and more"})"},
      {"[\"wait\xe2\x80\xa6 then \xf0\x9f\x93\x9d note\"]", R"(["wait\u2026 then \ud83d\udcdd note"])"},
      {"\"\xef\xbf\xbf at the end of the BMP, \xf4\x8f\xbf\xbf at the end\"",
       R"("\uffff at the end of the BMP, \udbff\udfff at the end")"},
      // Bytes that start no valid sequence stay as they are.
      {"\"\xff bad \xc0\xaf overlong \xed\xa0\x80 surrogate \xe2\x80\"",
       "\"\xff bad \xc0\xaf overlong \xed\xa0\x80 surrogate \xe2\x80\""},
      // Mostly beyond ASCII: the escapes would be longer than two bytes a
      // character, so the text stays.
      {"\"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\"", "\"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ascii_json(c.text), c.expected) << c.text;
}

// Length of `utf8` in UTF-16 units, as the web engine counts a text.
std::size_t utf16_units(const std::string& utf8) {
  std::size_t units = 0;
  for (unsigned char byte : utf8) {
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

TEST(AsciiJson, KeepsTheValueOfAnyJsonText) {
  // Random texts of ASCII with a share of characters from every UTF-8 length.
  const char32_t wide[] = {0xE9, 0xFF, 0x100, 0x416, 0x7FF, 0x800, 0x2026, 0xFFFD, 0xFFFF,
                           0x10000, 0x1F4DD, 0x10FFFF};
  std::mt19937 random(19);
  for (int round = 0; round < 400; ++round) {
    std::u32string text;
    const int length = static_cast<int>(random() % 300);
    const unsigned share = 1 + random() % 100;  // percent of characters beyond ASCII
    for (int i = 0; i < length; ++i) {
      text += random() % 100 < share ? wide[random() % std::size(wide)]
                                     : static_cast<char32_t>(random() % 128);
    }
    std::string utf8;
    for (char32_t code : text) append_utf8(utf8, code);
    const nlohmann::ordered_json value = {{"content", utf8}, {"tags", {utf8, "x"}}};
    const std::string json = json_text(value);
    const std::string escaped = ascii_json(json);
    EXPECT_EQ(nlohmann::ordered_json::parse(escaped), value) << json;
    if (escaped != json) {
      EXPECT_TRUE(std::all_of(escaped.begin(), escaped.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
      EXPECT_LT(escaped.size(), 2 * utf16_units(json)) << json;
    }
  }
}

}  // namespace
}  // namespace solvane
