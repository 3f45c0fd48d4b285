#include "export/docx/docx_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "tests/export/export_test_support.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

const std::filesystem::path kHere = std::filesystem::path(SOLVANE_SOURCE_DIR) / "tests/export/docx";

// "text{flags}" with the flags b i u s c h, "text" alone without any.
std::string describe(const DocxRun& run) {
  std::string flags;
  if (run.bold) flags += 'b';
  if (run.italic) flags += 'i';
  if (run.underline) flags += 'u';
  if (run.strike) flags += 's';
  if (run.code) flags += 'c';
  if (run.highlight) flags += 'h';
  return run.text + (flags.empty() ? "" : "{" + flags + "}");
}

std::string describe(const std::vector<DocxRun>& runs) {
  std::string out;
  for (const DocxRun& run : runs) out += (out.empty() ? "" : "|") + describe(run);
  return out;
}

// "size/indent/after runs", or "empty" for a paragraph without runs.
std::string describe(const DocxParagraph& p) {
  if (p.runs.empty()) return "empty";
  std::ostringstream s;
  s << p.size << "/" << p.indent << "/" << p.after << " " << describe(p.runs);
  return s.str();
}

TEST(ParseInlineRuns, MarkersLinksAndCode) {
  struct Case {
    std::string_view text;
    DocxBase base;
    std::string_view runs;
  };
  const Case cases[] = {
      {"plain", DocxBase::kNone, "plain"},
      {"2 * 3 * 4", DocxBase::kNone, "2 | 3 {i}| 4"},
      {"snake_case_name", DocxBase::kNone, "snake|case{i}|name"},
      {"Big **news** today", DocxBase::kBold, "Big {b}|news| today{b}"},
      {"a *b* c", DocxBase::kItalic, "a {i}|b| c{i}"},
      {"**open", DocxBase::kNone, "open{b}"},
      {"__b__ _i_", DocxBase::kNone, "b{b}| |i{i}"},
      {"<u>under</u> ~~gone~~ ==mark==", DocxBase::kNone, "under{u}| |gone{s}| |mark{h}"},
      {"<U>up</U>", DocxBase::kNone, "up{u}"},
      {"**~~both", DocxBase::kNone, "both{bs}"},
      {"[site](page) now", DocxBase::kNone, "site now"},
      {"[a](b", DocxBase::kNone, "[a](b"},
      {"[x] y](z)", DocxBase::kNone, "x] y"},
      {"*it* [**x**](y)", DocxBase::kNone, "it{i}| **x**"},
      {"a `b*c` d", DocxBase::kNone, "a |b*c{c}| d"},
      {"**`k`", DocxBase::kNone, "k{bc}"},
      {"a ` b", DocxBase::kNone, "a ` b"},
      {"``", DocxBase::kNone, "{c}"},
      // No run at all: the cleaned line becomes one run with the base flags.
      {"**", DocxBase::kNone, ""},
      {"*<u>*", DocxBase::kNone, ""},
      {"[](x)", DocxBase::kItalic, "{i}"},
      {"<U></U>", DocxBase::kNone, "<U></U>"},
      {"", DocxBase::kBold, "{b}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(parse_inline_runs(c.text, c.base)), c.runs) << c.text;
  }
}

using testing::repeated;

TEST(ParseInlineRuns, LongLinesKeepEveryCharacter) {
  struct Case {
    std::string text;
    std::string runs;
  };
  const Case cases[] = {
      {repeated("[]", 150000), repeated("[]", 150000)},
      {repeated("[", 100000) + "](x)", repeated("[", 99999)},
      {repeated("[", 50000) + repeated("](x)", 50000),
       repeated("[", 49999) + repeated("](x)", 49999)},
      {repeated("[a](b)", 50000), repeated("a", 50000)},
      {"x`" + repeated("y", 200000), "x`" + repeated("y", 200000)},
      {repeated("a`b", 3) + repeated("c", 100000), "a|ba{c}|ba`b" + repeated("c", 100000)},
      // No run: the cleaned line, every link and marker removed.
      {repeated("[](x)", 60000) + "**", ""},
      {repeated("[](a[b)_", 40000), ""},
  };
  for (const Case& c : cases) {
    const std::string runs = describe(parse_inline_runs(c.text, DocxBase::kNone));
    EXPECT_TRUE(runs == c.runs) << c.text.substr(0, 16) << ": " << runs.size() << " bytes, "
                                << c.runs.size() << " expected";
  }
}

TEST(BuildDocxParagraphs, LineRules) {
  struct Case {
    std::string_view body;
    std::vector<std::string> paragraphs;
  };
  const Case cases[] = {
      {"", {"24/0/14 Title{b}"}},
      {" \n\t\r\n ", {"24/0/14 Title{b}"}},
      {"# One\n## Two\n### Three\n#### Four\n##### Five\n###### Six",
       {"24/0/8 One{b}", "19/0/8 Two{b}", "16/0/8 Three{b}", "13.5/0/8 Four{b}",
        "13.5/0/8 Five{b}", "13.5/0/8 Six{b}"}},
      {"  #  Spaced  ", {"24/0/8 Spaced{b}"}},
      {"#Title\n####### x\n#   ", {"12/0/2 #Title", "12/0/2 ####### x", "12/0/2 #"}},
      {"> *quote* rest", {"12/18/2 quote| rest{i}"}},
      {"- [x] done\n- [ ] done\n- [X] done",
       {"12/14/2 * |done", "12/14/2 * |done", "12/14/2 * |done"}},
      {"- [ ]", {"12/14/2 * |[ ]"}},
      {"- a\n* b\n+ c", {"12/14/2 * |a", "12/14/2 * |b", "12/14/2 * |c"}},
      {"1. first\n| a | b |", {"12/0/2 1. first", "12/0/2 | a | b |"}},
      {"a\r\n\r\nb\r", {"12/0/2 a", "empty", "12/0/2 b"}},
      {"**\n", {"12/0/2 "}},
      {"  ```python\n  # kept\t1\n\n```\nafter",
       {"10.5/12/1   # kept\t1{c}", "10.5/12/1 {c}", "12/0/2 after"}},
      {"```\n# not a heading", {"10.5/12/1 # not a heading{c}"}},
      {"```\n````", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const DocxParagraph& p : build_docx_paragraphs(c.body, "Title")) got.push_back(describe(p));
    EXPECT_EQ(got, c.paragraphs) << c.body;
  }
}

TEST(EscapeDocxText, EntitiesTabsAndIllegalCharacters) {
  struct Case {
    std::string_view text;
    std::string_view xml;
  };
  const Case cases[] = {
      {"a\tb", "a    b"},
      {"&<>\"'", "&amp;&lt;&gt;&quot;&apos;"},
      {"a\r\nb", "a\r\nb"},
      {std::string_view("x\0\x01\x08\x0b\x0c\x0e\x1f\x7fy", 10), "xy"},
      {"x\u0080\u0085\u009fy", "xy"},
      {"x\uFFFE\uFFFFy", "xy"},
      {"\u00a0é€\uFFFD😀", "\u00a0é€\uFFFD😀"},
  };
  for (const Case& c : cases) EXPECT_EQ(escape_docx_text(c.text), c.xml) << c.text;
}

TEST(DocxXml, RunsAndParagraphs) {
  DocxRun all{.text = "x", .bold = true, .italic = true, .underline = true, .strike = true,
              .code = true, .highlight = true};
  EXPECT_EQ(docx_run_xml(all, 12),
            "<w:r><w:rPr><w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/><w:b/><w:i/>"
            "<w:u w:val=\"single\"/><w:strike/><w:highlight w:val=\"yellow\"/>"
            "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"F3F3F1\"/><w:sz w:val=\"24\"/>"
            "</w:rPr><w:t xml:space=\"preserve\">x</w:t></w:r>");
  EXPECT_EQ(docx_run_xml(DocxRun{.text = ""}, 12), "");

  // Units: half-points and twentieths, halves away from zero, never negative.
  struct Case {
    float size, indent, after;
    std::string_view xml;
  };
  const Case cases[] = {
      {12, 0, 2, "<w:spacing w:after=\"40\"/><w:ind w:left=\"0\"/>|24"},
      {10.25f, 0.025f, 1.025f, "<w:spacing w:after=\"21\"/><w:ind w:left=\"1\"/>|21"},
      {-3, -1, -0.5f, "<w:spacing w:after=\"0\"/><w:ind w:left=\"0\"/>|0"},
  };
  for (const Case& c : cases) {
    const DocxParagraph p = single_run_paragraph(DocxRun{.text = "t"}, c.size, c.indent, c.after);
    const std::string xml = docx_paragraph_xml(p);
    const std::string_view want = c.xml;
    const std::string spacing(want.substr(0, want.find('|')));
    const std::string sz = "<w:sz w:val=\"" + std::string(want.substr(want.find('|') + 1)) + "\"/>";
    EXPECT_NE(xml.find("<w:pPr>" + spacing + "</w:pPr>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(sz), std::string::npos) << xml;
  }

  // A paragraph whose only run is empty keeps its properties.
  EXPECT_EQ(docx_paragraph_xml(single_run_paragraph(DocxRun{}, 12, 0, 2)),
            "<w:p>\n      <w:pPr><w:spacing w:after=\"40\"/><w:ind w:left=\"0\"/></w:pPr>\n"
            "      \n    </w:p>");
  EXPECT_EQ(docx_paragraph_xml(DocxParagraph{}), "<w:p/>");
  EXPECT_EQ(docx_paragraphs_xml({DocxParagraph{}, DocxParagraph{}}), "<w:p/><w:p/>");
}

TEST(BuildDocx, PackageParts) {
  const std::string zip = build_docx("# Hi & <you>\nplain `code`\n\n- item", "T");
  const auto listed = testing::list_archive(zip);
  ASSERT_EQ(listed.entries.size(), 4u);
  const std::vector<std::pair<std::string, std::size_t>> fixed = {
      {"[Content_Types].xml", 570}, {"_rels/.rels", 302}, {"word/styles.xml", 372}};
  EXPECT_EQ(listed.entries[0].name, "[Content_Types].xml");
  EXPECT_EQ(listed.entries[1].name, "_rels/.rels");
  EXPECT_EQ(listed.entries[2].name, "word/document.xml");
  EXPECT_EQ(listed.entries[3].name, "word/styles.xml");
  for (const auto& [name, size] : fixed) {
    EXPECT_EQ(testing::entry_data(zip, name).size(), size) << name;
  }
  EXPECT_EQ(testing::entry_data(zip, "word/document.xml"),
            testing::read_file(kHere / "golden/small_document.xml"));

  const std::string only_fences = testing::entry_data(build_docx("```\n```\n", "T"),
                                                      "word/document.xml");
  EXPECT_NE(only_fences.find("<w:body>\n    \n    <w:sectPr>"), std::string::npos) << only_fences;
}

// The fixture uses every line and inline rule; real readers must see them.
class DocxReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = m_home.home() / "every_rule.docx";
    testing::write_file(m_path,
                        build_docx(testing::read_file(kHere / "fixtures/every_rule.md"), "T"));
  }
  testing::TempHome m_home;
  std::filesystem::path m_path;
};

TEST_F(DocxReaders, PandocReadsTheTextInOrder) {
  const ChildOutput pandoc =
      testing::run_or_fail("/usr/bin/pandoc", {"-f", "docx", "-t", "plain", m_path.string()});
  ASSERT_EQ(pandoc.exit_code, 0) << pandoc.err;
  const char* in_order[] = {"Heading One",
                            "Heading Two",
                            "Heading Three",
                            "Heading Four",
                            "Plain text with bold, italic, underline,",
                            "strike",
                            "and highlight.",
                            "A quoted line",
                            "* A list item with code",
                            "* A done task",
                            "* Star item linking the site",
                            "int main() {",
                            "return 0; }",
                            "1. Numbered line"};
  std::size_t at = 0;
  for (const char* text : in_order) {
    const std::size_t found = pandoc.out.find(text, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << pandoc.out;
    at = found + std::strlen(text);
  }
}

TEST_F(DocxReaders, PythonDocxSeesTheFormatting) {
  const ChildOutput python = testing::run_or_fail(
      "/usr/bin/python3", {(kHere / "fixtures/describe_docx.py").string(), m_path.string()});
  ASSERT_EQ(python.exit_code, 0) << python.err;
  EXPECT_EQ(python.out,
            "0 8: 'Heading One' b 24 Aptos\n"
            "0 8: 'Heading ' b 19 Aptos | 'Two' - 19 Aptos\n"
            "0 8: 'Heading Three' b 16 Aptos\n"
            "0 8: 'Heading Four' b 13.5 Aptos\n"
            "0 2: 'Plain text with ' - 12 Aptos | 'bold' b 12 Aptos | ', ' - 12 Aptos | "
            "'italic' i 12 Aptos | ', ' - 12 Aptos | 'underline' u 12 Aptos | ', ' - 12 Aptos | "
            "'strike' s 12 Aptos | ' and ' - 12 Aptos | 'highlight' hl 12 Aptos | '.' - 12 Aptos\n"
            "18 2: 'A quoted line' i 12 Aptos\n"
            "14 2: '* ' - 12 Aptos | 'A list item with ' - 12 Aptos | 'code' - 12 Courier New\n"
            "14 2: '* ' - 12 Aptos | 'A done task' - 12 Aptos\n"
            "14 2: '* ' - 12 Aptos | 'Star item linking the site' - 12 Aptos\n"
            "- -: \n"
            "12 1: 'int main() {    return 0; }' - 10.5 Courier New\n"
            "0 2: '1. Numbered line' - 12 Aptos\n");
}

}  // namespace
}  // namespace solvane
