#include "store/note/note_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/note/front_matter.h"
#include "store/unicode_text.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

using Lines = std::vector<std::string_view>;

// What the store reads from one note text.
struct TextCase {
  const char* name;
  std::string text;
  std::optional<std::string> id;
  std::vector<std::string> tags;
  std::string body;
  std::optional<std::string> title;
  std::string excerpt;
};

TEST(NoteTextTest, FrontMatterIdTagsTitleAndExcerpt) {
  const std::vector<TextCase> cases = {
      {"plain front matter", "---\nid: a1\ntags: [work, home]\n---\n# Plan\nBody line\n", "a1",
       {"work", "home"}, "# Plan\nBody line\n", "Plan", "Body line"},
      {"no front matter", "Groceries\n- milk\n", std::nullopt, {}, "Groceries\n- milk\n",
       "Groceries", "Groceries"},
      {"CRLF opening is no front matter", "---\r\nid: x\r\n---\r\nHello\r\n", std::nullopt, {},
       "---\r\nid: x\r\n---\r\nHello\r\n", std::nullopt, "Hello"},
      {"empty block without its own line", "---\n---\nText", std::nullopt, {}, "---\n---\nText",
       std::nullopt, "Text"},
      {"empty front matter", "---\n\n---\nText", std::nullopt, {}, "Text", "Text", "Text"},
      {"opening without closing", "---\nid: a\nText", std::nullopt, {}, "---\nid: a\nText",
       std::nullopt, "Text"},
      {"four dashes close, body keeps the dash", "---\nid: a\n----\nText", "a", {}, "-\nText",
       std::nullopt, ""},
      {"closing word stays in the body", "---\nid: a\n---x\n\r\nText", "a", {}, "x\n\r\nText",
       "x", "x"},
      {"empty id line decides", "---\nid:\nid: b\n---\nT", std::nullopt, {}, "T", "T", "T"},
      {"id trimmed of Unicode white space", "---\n\u00a0id:\u3000 a b\u2003\n---\nT", "a b", {},
       "T", "T", "T"},
      {"upper-case key is no id", "---\nID: a\n---\nT", std::nullopt, {}, "T", "T", "T"},
      {"quoted, bare and empty tags", "---\ntags: [\"one\", 'two', three, , ]\n---\n",
       std::nullopt, {"one", "two", "three"}, "", std::nullopt, "No additional text"},
      {"bare tags line", "---\ntags:\n  - a\n---\n", std::nullopt, {}, "", std::nullopt,
       "No additional text"},
      {"first tags line only, case kept", "---\ntags: Work, work\ntags: x\n---\n", std::nullopt,
       {"Work", "work"}, "", std::nullopt, "No additional text"},
      {"title of a bold heading", "## **Word**\nmore", std::nullopt, {}, "## **Word**\nmore",
       "Word", "more"},
      {"quote, list and task box", "> - [ ] task\n", std::nullopt, {}, "> - [ ] task\n",
       "[ ] task", "[ ] task"},
      {"rule line has no title", "***\ntext", std::nullopt, {}, "***\ntext", std::nullopt, ""},
      {"lone hash has no title", "#\n`code`", std::nullopt, {}, "#\n`code`", std::nullopt,
       "code"},
      {"numbered item keeps its number", "1. First\n", std::nullopt, {}, "1. First\n",
       "1. First", "1. First"},
      {"blank first line has no title", "\nSecond", std::nullopt, {}, "\nSecond", std::nullopt,
       "Second"},
      {"title trimmed of NBSP", "\u00a0 Trip\u00a0\u202f\n", std::nullopt, {},
       "\u00a0 Trip\u00a0\u202f\n", "Trip", "Trip"},
      {"code fence gives an empty excerpt", "# T\n```\ncode\n```", std::nullopt, {},
       "# T\n```\ncode\n```", "T", ""},
      {"only headings, blanks and rules", "# A\n\n---\n## B\n", std::nullopt, {},
       "# A\n\n---\n## B\n", "A", "No additional text"},
      {"excerpt skips tags: and id: lines", "# T\ntags: x\nid: y\n* > Real\n", std::nullopt, {},
       "# T\ntags: x\nid: y\n* > Real\n", "T", "Real"},
      {"empty text", "", std::nullopt, {}, "", std::nullopt, "No additional text"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(front_matter_id(c.text), c.id);
    EXPECT_EQ(front_matter_tags(c.text), c.tags);
    std::string_view body = strip_front_matter(c.text);
    EXPECT_EQ(body, c.body);
    EXPECT_EQ(note_title(body), c.title);
    EXPECT_EQ(note_excerpt(body), c.excerpt);
  }
}

TEST(NoteTextTest, EnsureIdAndDropIdLines) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"id goes first, above tags", "---\ntags: [a]\n---\nBody",
       "---\nid: N\ntags: [a]\n---\nBody"},
      {"existing id wins", "---\nid: other\n---\nBody", "---\nid: other\n---\nBody"},
      {"empty id line stays below", "---\nid:\n---\nB", "---\nid: N\nid:\n---\nB"},
      {"new block", "Body\n", "---\nid: N\n---\nBody\n"},
      {"unclosed opening gets a new block", "---\nBody", "---\nid: N\n---\n---\nBody"},
      {"CRLF text gets a new block", "---\r\nB", "---\nid: N\n---\n---\r\nB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ensure_front_matter_id(c.text, "N"), c.expected);
  }
  EXPECT_EQ(drop_id_lines("id: a\r\ntags: x\r\n  id:b\npinned: true"), "tags: x\npinned: true");
  EXPECT_EQ(drop_id_lines("id: a"), "");
}

TEST(NoteTextTest, LinesAndWhiteSpace) {
  EXPECT_EQ(text_lines(""), Lines{});
  EXPECT_EQ(text_lines("a\r\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(text_lines("a\n\nb\r"), (Lines{"a", "", "b\r"}));
  for (char32_t c : {U'\t', U'\n', U'\r', U' ', U'\u0085', U'\u00a0', U'\u1680', U'\u2000',
                     U'\u200a', U'\u2028', U'\u2029', U'\u202f', U'\u205f', U'\u3000'}) {
    EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'a', U'\u200b', U'\ufeff', U'\u00ad'}) EXPECT_FALSE(is_white_space(c));
  EXPECT_EQ(trim_white_space("\u2028\u3000x y\u00a0\u0085"), "x y");
  EXPECT_EQ(trim_white_space("\u3000\u3000"), "");
}

TEST(NoteTextTest, Utf8Decoding) {
  struct Case {
    std::string bytes;
    bool valid;
    std::string lossy;
  };
  const std::vector<Case> cases = {
      {"plain", true, "plain"},
      {"\u00e9\u4e2d\U0001f600", true, "\u00e9\u4e2d\U0001f600"},
      {"a\xff" "b", false, "a\ufffd" "b"},
      {"\xc0\xaf", false, "\ufffd\ufffd"},          // overlong
      {"\xed\xa0\x80", false, "\ufffd\ufffd\ufffd"},  // surrogate
      {"x\xe4\xb8", false, "x\ufffd"},              // cut character: one replacement
      {"\xf0\x9f\x98", false, "\ufffd"},
      // Past and across whole words of eight ASCII bytes.
      {"eight ok plus \u00e9 and more text", true, "eight ok plus \u00e9 and more text"},
      {"sixteen bytes ok\xff", false, "sixteen bytes ok\ufffd"},
      {"seven b\xe4\xb8\xad then ascii", true, "seven b\u4e2d then ascii"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lossy);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    EXPECT_EQ(to_utf8_lossy(c.bytes), c.lossy);
  }
}

// The page runs the same table through its own title rule.
TEST(NoteTextTest, TitleRuleSharedWithThePage) {
  const auto table = nlohmann::json::parse(
      testing::read_file(std::filesystem::path(SOLVANE_SOURCE_DIR) / "webui/model/title-cases.json"));
  ASSERT_FALSE(table.at("cases").empty());
  for (const auto& row : table.at("cases")) {
    const std::string line = row.at(0).get<std::string>();
    SCOPED_TRACE(line);
    EXPECT_EQ(title_from_line(line), row.at(1).get<std::string>());
  }
}

}  // namespace
}  // namespace solvane
