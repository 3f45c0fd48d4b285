#include "export/pdf/markdown_blocks.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/export/export_test_support.h"

namespace solvane::pdf {
namespace {

std::vector<Block> parse(std::string_view markdown) {
  auto blocks = parse_markdown_blocks(markdown);
  EXPECT_TRUE(blocks.ok());
  return blocks.ok() ? *blocks : std::vector<Block>{};
}

// The one paragraph of `markdown`.
InlineText paragraph(std::string_view markdown) {
  const std::vector<Block> blocks = parse(markdown);
  EXPECT_EQ(blocks.size(), 1u) << markdown;
  if (blocks.size() != 1 || blocks[0].kind != BlockKind::kParagraph) return {};
  return blocks[0].text;
}

// The text covered by spans carrying `flag`, joined with "|".
std::string styled(const InlineText& text, std::uint8_t flag) {
  std::string out;
  for (const StyleSpan& span : text.spans) {
    if (!(span.style & flag)) continue;
    if (!out.empty()) out += "|";
    out += text.text.substr(span.start, span.end - span.start);
  }
  return out;
}

TEST(MarkdownInlineTest, StylesAndMarks) {
  struct Case {
    const char* markdown;
    const char* text;
    std::uint8_t flag;
    const char* styled;
  };
  const Case cases[] = {
      {"a ==b== c", "a b c", kHighlight, "b"},
      {"==one== and ==two==", "one and two", kHighlight, "one|two"},
      {"==**bold mark**==", "bold mark", kHighlight, "bold mark"},
      {"a == b", "a == b", kHighlight, ""},
      {"==== x", "==== x", kHighlight, ""},
      {"==open\nclosed==", "==open closed==", kHighlight, ""},
      {"`==code==`", "==code==", kHighlight, ""},
      {"\\==not==", "==not==", kHighlight, ""},
      {"<u>under</u> line", "under line", kUnderline, "under"},
      {"<U>caps</U>", "caps", kUnderline, "caps"},
      {"<u>never closed", "never closed", kUnderline, "never closed"},
      {"<span>raw</span>", "<span>raw</span>", kUnderline, ""},
      {"**b** *i* ~~s~~ `c`", "b i s c", kBold, "b"},
      {"**b** *i* ~~s~~ `c`", "b i s c", kItalic, "i"},
      {"**b** *i* ~~s~~ `c`", "b i s c", kStrike, "s"},
      {"**b** *i* ~~s~~ `c`", "b i s c", kCode, "c"},
      {"[site](https://example.com) end", "site end", kLink, "site"},
      {"line one  \nline two", "line one\nline two", kBold, ""},
  };
  for (const Case& c : cases) {
    const InlineText text = paragraph(c.markdown);
    EXPECT_EQ(text.text, c.text) << c.markdown;
    EXPECT_EQ(styled(text, c.flag), c.styled) << c.markdown;
  }
}

TEST(MarkdownInlineTest, LinkKeepsItsAddress) {
  const InlineText text = paragraph("see [the site](https://example.com/a?b=1)");
  ASSERT_EQ(text.spans.size(), 1u);
  EXPECT_EQ(text.spans[0].href, "https://example.com/a?b=1");
}

TEST(MarkdownInlineTest, Entities) {
  struct Case {
    const char* entity;
    const char* text;
  };
  const Case cases[] = {
      {"&amp;", "&"},          {"&lt;", "<"},         {"&#65;", "A"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},               {"&nbsp;", "\xC2\xA0"},
      {"&#0;", "\xEF\xBF\xBD"}, {"&#xD800;", "\xEF\xBF\xBD"},
      {"&#99999999999;", "\xEF\xBF\xBD"},              {"&unknownname;", "&unknownname;"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_entity(c.entity), c.text) << c.entity;
  EXPECT_EQ(paragraph("Q&amp;A &copy;").text, "Q&A \xC2\xA9");
}

TEST(MarkdownBlocksTest, HeadingsCodeRulesAndHtml) {
  const std::vector<Block> blocks =
      parse("# One\n\n###### Six\n\n```c\nint x;\n\nreturn;\n```\n\n---\n\n<div>\nraw *html*\n</div>\n");
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(blocks[0].kind, BlockKind::kHeading);
  EXPECT_EQ(blocks[0].level, 1);
  EXPECT_EQ(blocks[0].text.text, "One");
  EXPECT_EQ(blocks[1].level, 6);
  EXPECT_EQ(blocks[2].kind, BlockKind::kCode);
  EXPECT_EQ(blocks[2].text.text, "int x;\n\nreturn;");
  EXPECT_EQ(blocks[3].kind, BlockKind::kRule);
  EXPECT_EQ(blocks[4].kind, BlockKind::kParagraph);
  EXPECT_EQ(blocks[4].text.text, "<div>\nraw *html*\n</div>");
}

TEST(MarkdownBlocksTest, Lists) {
  const std::vector<Block> blocks = parse(
      "3. three\n4. four\n   - inner\n\n"
      "para\n\n"
      "- [ ] open\n- [x] done\n- [X] also done\n\n"
      "para\n\n"
      "- loose a\n\n- loose b\n");
  ASSERT_EQ(blocks.size(), 5u);
  const Block& ordered = blocks[0];
  EXPECT_TRUE(ordered.ordered);
  EXPECT_TRUE(ordered.tight);
  EXPECT_EQ(ordered.start, 3u);
  ASSERT_EQ(ordered.children.size(), 2u);
  const Block& second = ordered.children[1];
  ASSERT_EQ(second.children.size(), 2u);
  EXPECT_EQ(second.children[0].text.text, "four");
  EXPECT_EQ(second.children[1].kind, BlockKind::kList);
  EXPECT_FALSE(second.children[1].ordered);

  const Block& tasks = blocks[2];
  ASSERT_EQ(tasks.children.size(), 3u);
  EXPECT_EQ(tasks.children[0].task, TaskMark::kOpen);
  EXPECT_EQ(tasks.children[1].task, TaskMark::kDone);
  EXPECT_EQ(tasks.children[2].task, TaskMark::kDone);
  EXPECT_EQ(tasks.children[0].children[0].text.text, "open");

  EXPECT_FALSE(blocks[4].tight);
  EXPECT_EQ(blocks[4].children[1].children[0].text.text, "loose b");
}

TEST(MarkdownBlocksTest, Callouts) {
  struct Case {
    const char* markdown;
    BlockKind kind;
    CalloutKind callout;
    const char* title;
    std::vector<std::string> body;
  };
  const Case cases[] = {
      {"> [!warning] Careful now\n> body text\n", BlockKind::kCallout, CalloutKind::kWarning,
       "Careful now", {"body text"}},
      {"> [!TIP]\n> shout\n", BlockKind::kCallout, CalloutKind::kTip, "Tip", {"shout"}},
      {"> [!note] Title only\n", BlockKind::kCallout, CalloutKind::kNote, "Title only", {}},
      {"> [!info]- Folded **bold**\n>\n> second\n", BlockKind::kCallout, CalloutKind::kInfo,
       "Folded bold", {"second"}},
      {"> [!danger] D\n> one\n>\n> two\n", BlockKind::kCallout, CalloutKind::kDanger, "D",
       {"one", "two"}},
      {"> [!important] x\n", BlockKind::kCallout, CalloutKind::kGeneric, "x", {}},
      {"> [!question]\n", BlockKind::kCallout, CalloutKind::kGeneric, "Question", {}},
      {"> plain [!note] quote\n", BlockKind::kQuote, CalloutKind::kGeneric, "",
       {"plain [!note] quote"}},
      {"> [!not a kind]\n", BlockKind::kQuote, CalloutKind::kGeneric, "", {"[!not a kind]"}},
  };
  for (const Case& c : cases) {
    const std::vector<Block> blocks = parse(c.markdown);
    ASSERT_EQ(blocks.size(), 1u) << c.markdown;
    EXPECT_EQ(blocks[0].kind, c.kind) << c.markdown;
    EXPECT_EQ(blocks[0].callout, c.callout) << c.markdown;
    EXPECT_EQ(blocks[0].text.text, c.title) << c.markdown;
    std::vector<std::string> body;
    for (const Block& child : blocks[0].children) body.push_back(child.text.text);
    EXPECT_EQ(body, c.body) << c.markdown;
  }
}

TEST(MarkdownBlocksTest, Tables) {
  const std::vector<Block> blocks =
      parse("| L | C | R | N |\n|:--|:-:|--:|---|\n| a | **b** |\n| 1 | 2 | 3 | 4 |\n");
  ASSERT_EQ(blocks.size(), 1u);
  const Block& table = blocks[0];
  ASSERT_EQ(table.kind, BlockKind::kTable);
  EXPECT_EQ(table.aligns, (std::vector<CellAlign>{CellAlign::kLeft, CellAlign::kCenter,
                                                   CellAlign::kRight, CellAlign::kDefault}));
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_TRUE(table.rows[0].header);
  EXPECT_FALSE(table.rows[1].header);
  ASSERT_EQ(table.rows[1].cells.size(), 4u);  // short rows are filled up
  EXPECT_EQ(table.rows[1].cells[1].text, "b");
  EXPECT_EQ(styled(table.rows[1].cells[1], kBold), "b");
  EXPECT_EQ(table.rows[1].cells[3].text, "");
  EXPECT_EQ(table.rows[2].cells[3].text, "4");
}

TEST(MarkdownBlocksTest, DelimiterCellsOfOneDashMakeATable) {
  struct Case {
    const char* markdown;
    std::vector<CellAlign> aligns;
  } cases[] = {
      {"| a | b |\n|-|-|\n| 1 | 2 |\n", {CellAlign::kDefault, CellAlign::kDefault}},
      {"| a | b |\n|:-|-:|\n| 1 | 2 |\n", {CellAlign::kLeft, CellAlign::kRight}},
      {"| a | b |\n| - | :-: |\n| 1 | 2 |\n", {CellAlign::kDefault, CellAlign::kCenter}},
      {"| a | b |\n|--|---|\n| 1 | 2 |\n", {CellAlign::kDefault, CellAlign::kDefault}},
      {"a | b\n-|-\n1 | 2\n", {CellAlign::kDefault, CellAlign::kDefault}},
      {"| a |\n|-|\n| 2 |\n", {CellAlign::kDefault}},
  };
  for (const Case& c : cases) {
    const std::vector<Block> blocks = parse(c.markdown);
    ASSERT_EQ(blocks.size(), 1u) << c.markdown;
    EXPECT_EQ(blocks[0].kind, BlockKind::kTable) << c.markdown;
    EXPECT_EQ(blocks[0].aligns, c.aligns) << c.markdown;
    ASSERT_EQ(blocks[0].rows.size(), 2u) << c.markdown;
    EXPECT_EQ(blocks[0].rows[0].cells[0].text, "a") << c.markdown;
    EXPECT_EQ(blocks[0].rows[1].cells.back().text, "2") << c.markdown;
  }
  // In a quote and in a list item too, and as md4c takes a header row whose
  // only pipe is inside code.
  for (const char* markdown : {"> | a | b |\n> |-|-|\n> | 1 | 2 |\n", "- item\n\n  | a |\n  |-|\n  | 2 |\n",
                               "> `a|b`\n> |-|\n"}) {
    const std::vector<Block> blocks = parse(markdown);
    ASSERT_EQ(blocks.size(), 1u) << markdown;
    const std::vector<Block>& inside = blocks[0].kind == BlockKind::kList ? blocks[0].children[0].children : blocks[0].children;
    ASSERT_FALSE(inside.empty()) << markdown;
    EXPECT_EQ(inside.back().kind, BlockKind::kTable) << markdown;
  }
}

TEST(MarkdownBlocksTest, LinesLikeDelimiterRowsElsewhereStayAsWritten) {
  struct Case {
    const char* markdown;
    BlockKind kind;
    const char* text;  // of the first block
  } cases[] = {
      {"```\n| a | b |\n|-|-|\n```\n", BlockKind::kCode, "| a | b |\n|-|-|"},
      {"    | a | b |\n    |-|-|\n", BlockKind::kCode, "| a | b |\n|-|-|"},
      {"a b\n|-|-|\n", BlockKind::kParagraph, "a b |-|-|"},
      {"| a |\nb\n|-|-|\n", BlockKind::kParagraph, "| a | b |-|-|"},
      {"| a |\n|-|x|\n", BlockKind::kParagraph, "| a | |-|x|"},
  };
  for (const Case& c : cases) {
    const std::vector<Block> blocks = parse(c.markdown);
    ASSERT_FALSE(blocks.empty()) << c.markdown;
    EXPECT_EQ(blocks[0].kind, c.kind) << c.markdown;
    EXPECT_EQ(blocks[0].text.text, c.text) << c.markdown;
  }
}

TEST(MarkdownBlocksTest, ImagesSplitParagraphs) {
  const std::vector<Block> blocks =
      parse("before ![Alt *text*](pics/a%20b.png) after\n\n![x](a.png \"The title\")\n\n"
            "# Head ![icon](i.png)\n");
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(blocks[0].text.text, "before ");
  EXPECT_EQ(blocks[1].kind, BlockKind::kImage);
  EXPECT_EQ(blocks[1].source, "pics/a%20b.png");
  EXPECT_EQ(blocks[1].text.text, "Alt text");
  EXPECT_EQ(blocks[2].text.text, " after");
  EXPECT_EQ(blocks[3].kind, BlockKind::kImage);
  EXPECT_EQ(blocks[3].text.text, "The title");
  EXPECT_EQ(blocks[4].kind, BlockKind::kHeading);  // a heading keeps the caption inline
  EXPECT_EQ(blocks[4].text.text, "Head icon");
}

TEST(MarkdownBlocksTest, NothingIsDropped) {
  EXPECT_TRUE(parse("").empty());
  EXPECT_EQ(paragraph(std::string("nul\0char", 8)).text, "nul\xEF\xBF\xBD" "char");
  const std::vector<Block> quoted = parse("> quote\n> > nested\n");
  ASSERT_EQ(quoted.size(), 1u);
  ASSERT_EQ(quoted[0].children.size(), 2u);
  EXPECT_EQ(quoted[0].children[1].kind, BlockKind::kQuote);
  EXPECT_EQ(quoted[0].children[1].children[0].text.text, "nested");
}

// The levels of blocks under `blocks` (1: no block has children) and the
// texts of their leaves in order.
void walk(const std::vector<Block>& blocks, std::size_t depth, std::size_t& deepest,
          std::vector<std::string>& texts) {
  if (blocks.empty()) return;
  deepest = std::max(deepest, depth);
  for (const Block& block : blocks) {
    if (!block.text.text.empty()) texts.push_back(block.text.text);
    walk(block.children, depth + 1, deepest, texts);
  }
}

using testing::repeated;

TEST(MarkdownBlocksTest, DeepNestingIsFlattenedKeepingEveryText) {
  std::string stairs;  // "> l1", "> > l2", ...: one text per level
  std::vector<std::string> levels;
  for (int i = 1; i <= 100; ++i) {
    levels.push_back("l" + std::to_string(i));
    stairs += repeated("> ", i) + levels.back() + "\n" + repeated("> ", i) + "\n";
  }
  struct Case {
    std::string markdown;
    std::vector<std::string> texts;
  } cases[] = {
      {repeated("> ", 12000) + "deep\n", {"deep"}},
      {repeated("- ", 12000) + "deep\n", {"deep"}},
      {repeated("> - ", 6000) + "deep\n", {"deep"}},
      {repeated("1. ", 8000) + "deep\n", {"deep"}},
      {stairs, levels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown.substr(0, 12));
    std::size_t deepest = 0;
    std::vector<std::string> texts;
    walk(parse(c.markdown), 1, deepest, texts);
    // The containers, an item of the deepest list, and the paragraph.
    EXPECT_LE(deepest, kMaxBlockNesting + 2);
    EXPECT_EQ(texts, c.texts);
  }
}

// `text` as the last bytes of a readable page followed by one that is not:
// reading past its end faults.
class GuardedText {
 public:
  explicit GuardedText(std::string_view text) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    m_size = 2 * page;
    m_base = static_cast<char*>(
        ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    EXPECT_NE(m_base, MAP_FAILED);
    EXPECT_EQ(::mprotect(m_base + page, page, PROT_NONE), 0);
    char* start = m_base + page - text.size();
    std::copy(text.begin(), text.end(), start);
    m_text = std::string_view(start, text.size());
  }
  ~GuardedText() { ::munmap(m_base, m_size); }
  std::string_view text() const { return m_text; }

 private:
  char* m_base = nullptr;
  std::size_t m_size = 0;
  std::string_view m_text;
};

TEST(MarkdownBlocksTest, NeverReadsPastTheEndOfTheText) {
  for (std::string_view text : {"[](", "![](", "text [a](", "> [x]("}) {
    GuardedText guarded(text);
    EXPECT_TRUE(parse_markdown_blocks(guarded.text()).ok()) << text;
  }
  const std::vector<Block> blocks = parse("a [b](");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].text.text, "a [b](");
}

}  // namespace
}  // namespace solvane::pdf
