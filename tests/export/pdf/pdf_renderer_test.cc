#include "export/pdf/pdf_renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

#include "export/pdf/page_style.h"
#include "tests/export/pdf/pdf_test_support.h"

namespace solvane {
namespace {

using testing::PdfWord;
using testing::repeated;

constexpr double kMargin = 22.6 / 25.4 * 72;
constexpr double kPageWidth = 595.2756;
constexpr double kPageHeight = 841.8898;

class PdfRendererTest : public ::testing::Test {
 protected:
  // Renders and writes the PDF; answers its path.
  std::filesystem::path render(std::string_view title, std::string_view body) {
    auto bytes = render_pdf_bytes(title, body);
    EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error());
    const std::filesystem::path path = m_home.home() / ("note" + std::to_string(m_count++) + ".pdf");
    testing::write_file(path, bytes.ok() ? *bytes : std::string());
    return path;
  }

  testing::TempHome m_home;
  int m_count = 0;
};

std::string numbered_lines(const std::string& prefix, int count, const std::string& lead = "") {
  std::string out;
  for (int i = 1; i <= count; ++i) out += lead + prefix + std::to_string(i) + "x\n";
  return out;
}

TEST_F(PdfRendererTest, A4PagesAsManyAsTheNoteNeeds) {
  const std::string info = testing::pdf_info(render("Short", "# Short\n\nOne line.\n"));
  EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Short\n"), std::string::npos) << info;

  std::string body;
  for (int i = 0; i < 200; ++i) body += "Paragraph number " + std::to_string(i) + ".\n\n";
  const std::string longer = testing::pdf_info(render("Long", body));
  // 47 paragraphs of one line and 4 points after fit on a page.
  EXPECT_NE(longer.find("Pages:           5\n"), std::string::npos) << longer;
}

TEST_F(PdfRendererTest, StyleFontsAreEmbedded) {
  struct Case {
    const char* body;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"plain words\n", {"NimbusSans-Regular"}, {"NimbusSans-Bold", "NimbusMonoPS"}},
      {"# Heading\n", {"NimbusSans-Bold"}, {"NimbusSans-Regular"}},
      {"> quoted\n", {"NimbusSans-Italic"}, {"NimbusSans-Regular"}},
      {"```\ncode\n```\n", {"NimbusMonoPS-Regular"}, {"NimbusSans"}},
      {"text with `code`\n", {"NimbusSans-Regular", "NimbusMonoPS-Regular"}, {}},
  };
  for (const Case& c : cases) {
    const std::string fonts =
        testing::run_or_fail("/usr/bin/pdffonts", {render("T", c.body).string()}).out;
    for (const std::string& name : c.present) {
      EXPECT_NE(fonts.find(name), std::string::npos) << c.body << fonts;
    }
    for (const std::string& name : c.absent) {
      EXPECT_EQ(fonts.find(name), std::string::npos) << c.body << fonts;
    }
    // Every font row (after the two header lines) says "yes" for embedded.
    std::istringstream rows(fonts);
    std::string row;
    std::getline(rows, row);
    std::getline(rows, row);
    while (std::getline(rows, row)) {
      EXPECT_NE(row.find(" yes "), std::string::npos) << row;
    }
  }
}

TEST_F(PdfRendererTest, TextSizesPositionsAndLineSpacing) {
  std::string body = "# Centred\n\nBody";
  for (int i = 0; i < 60; ++i) body += " filler";
  body += "\n";
  const std::vector<PdfWord> words = testing::pdf_words(render("Centred", body));
  const PdfWord heading = testing::find_word(words, "Centred");
  const PdfWord first = testing::find_word(words, "Body");

  EXPECT_NEAR((heading.x_min + heading.x_max) / 2, kPageWidth / 2, 0.5);
  EXPECT_NEAR(first.x_min, kMargin, 0.05);
  EXPECT_GE(heading.y_min, kMargin - 0.5);
  // Word boxes scale with the font size: 14 against 8.
  EXPECT_NEAR((heading.y_max - heading.y_min) / (first.y_max - first.y_min), 14.0 / 8.0, 0.01);
  EXPECT_NEAR(first.y_max - first.y_min, 8.0, 1.0);

  std::vector<double> line_tops;
  for (const PdfWord& word : words) {
    if (word.text == "Centred") continue;
    if (line_tops.empty() || std::abs(word.y_min - line_tops.back()) > 0.01) {
      line_tops.push_back(word.y_min);
    }
  }
  ASSERT_GE(line_tops.size(), 3u);
  for (std::size_t i = 1; i < line_tops.size(); ++i) {
    EXPECT_NEAR(line_tops[i] - line_tops[i - 1], 11.2, 0.01);
  }
}

TEST_F(PdfRendererTest, BlockInsetsFromTheLeftMargin) {
  struct Case {
    const char* body;
    const char* word;
    double x;  // from the left margin
  };
  const Case cases[] = {
      {"```\ncoded\n```\n", "coded", 4},                   // code padding
      {"> quoted\n", "quoted", 1.2 + 10},                   // bar and padding
      {"> [!tip] Title\n> inside\n", "inside", 3 + 14},      // accent and padding
      {"> [!tip] Title\n", "Title", 3 + 14 + 8 + 4},         // after the icon
      {"| celled |\n|---|\n| x |\n", "celled", 4},           // cell padding
      {"- item\n", "item", 17},
      {"- outer\n  - inner\n", "inner", 34},
      {"- [ ] task\n", "task", 17},
  };
  for (const Case& c : cases) {
    const std::vector<PdfWord> words = testing::pdf_words(render("T", c.body));
    EXPECT_NEAR(testing::find_word(words, c.word).x_min, kMargin + c.x, 0.05) << c.body;
  }
  // Markers end 5.67 before the item text.
  struct Marker {
    const char* body;
    const char* marker;
  };
  const Marker markers[] = {{"- item\n", "\u2022"}, {"1. item\n", "1."}, {"- [ ] item\n", "[ ]"},
                            {"- [x] item\n", "[x]"}};
  for (const Marker& m : markers) {
    const std::vector<PdfWord> words = testing::pdf_words(render("T", m.body));
    double right = 0;
    std::string marker;
    for (const PdfWord& word : words) {
      if (word.text == "item") break;
      marker += (marker.empty() ? "" : " ") + word.text;
      right = word.x_max;
    }
    EXPECT_EQ(marker, m.marker);
    EXPECT_NEAR(right, kMargin + 17 - 5.67, 0.6) << m.body;  // glyph side bearings
  }
}

TEST_F(PdfRendererTest, OnlyWebAndMailLinksBecomeClickable) {
  struct Case {
    const char* body;
    const char* uri;  // null: no link annotation
  };
  const Case cases[] = {
      {"[a](https://example.com/x)\n", "/URI (https://example.com/x)"},
      {"[a](mailto:me@example.com)\n", "/URI (mailto:me@example.com)"},
      {"<https://example.com/auto>\n", "/URI (https://example.com/auto)"},
      {"[a](javascript:alert(1))\n", nullptr},
      {"[a](file:///etc/passwd)\n", nullptr},
      {"[a](relative/page.md)\n", nullptr},
  };
  for (const Case& c : cases) {
    const std::string pdf = testing::read_file(render("T", c.body));
    if (c.uri) {
      EXPECT_NE(pdf.find(c.uri), std::string::npos) << c.body;
    } else {
      EXPECT_EQ(pdf.find("/URI"), std::string::npos) << c.body;
    }
  }
}

// Every object a PDF references is written, and its cross-reference entry
// points at it: a reader that checks (a print server) takes the file.
void expect_whole_objects(const std::string& pdf, const std::string& what) {
  SCOPED_TRACE(what);
  const std::size_t xref = pdf.rfind("\nxref\n");
  ASSERT_NE(xref, std::string::npos);
  std::istringstream table(pdf.substr(xref + 6));
  int first = 0, count = 0;
  table >> first >> count;
  ASSERT_GT(count, 1);
  for (int n = first; n < first + count; ++n) {
    std::string offset, generation, kind;
    table >> offset >> generation >> kind;
    if (kind != "n") continue;
    EXPECT_EQ(pdf.compare(std::stoul(offset), std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0)
        << "object " << n;
  }
  const std::regex reference("([0-9]+) 0 R");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), reference); it != std::sregex_iterator(); ++it) {
    const std::string n = (*it)[1];
    EXPECT_NE(pdf.find("\n" + n + " 0 obj\n"), std::string::npos) << "object " << n << " is referenced";
  }
}

TEST_F(PdfRendererTest, LinksLeaveTheObjectsWhole) {
  expect_whole_objects(testing::read_file(render("T", "See [site](https://example.org) here.\n")), "one link");
  expect_whole_objects(testing::read_file(render("T", "plain\n")), "no link");
  const std::string two_pages = "[first](https://example.org/1)\n\n" + numbered_lines("line ", 90, "\n") +
                                "\n[last](https://example.org/2)\n";
  const std::string pdf = testing::read_file(render("T", two_pages));
  EXPECT_NE(pdf.find("/URI (https://example.org/2)"), std::string::npos);
  expect_whole_objects(pdf, "links on two pages");
}

TEST_F(PdfRendererTest, EmptyBodyShowsOnlyTheCentredTitle) {
  for (const char* body : {"", " \n\t\n  ", "\r\n"}) {
    const std::filesystem::path pdf = render("Plan for Q3", body);
    EXPECT_EQ(testing::pdf_text(pdf), "Plan for Q3\n\n\f") << body;
    const std::vector<PdfWord> words = testing::pdf_words(pdf);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_NEAR((words.front().x_min + words.back().x_max) / 2, kPageWidth / 2, 0.5);
    const std::string fonts = testing::run_or_fail("/usr/bin/pdffonts", {pdf.string()}).out;
    EXPECT_NE(fonts.find("NimbusSans-Bold"), std::string::npos);
  }
  // Leading blank lines do not make a body empty; it is rendered as it is.
  EXPECT_EQ(testing::pdf_text(render("T", "\n\n   words\n")), "words\n\n\f");
}

TEST_F(PdfRendererTest, BlockColoursOnThePage) {
  struct Case {
    const char* body;
    std::uint32_t color;
  };
  const Case cases[] = {
      {"```\ncode\n```\n", 0xE6E6E6},                // code box
      {"> quoted\n", 0xF5F5F5},                      // quote background
      {"> quoted\n", 0xB4B4B4},                      // quote bar
      {"some ==marked== text\n", 0xFFF59D},         // highlight
      {"| a | b |\n|---|---|\n| 1 | 2 |\n", 0xB4B4B4},  // table borders
      {"above\n\n---\n\nbelow\n", 0x808080},         // rule
      {"> [!note] N\n", 0xE7F2FF},                   // callout background
      {"> [!note] N\n", 0x448AFF},                   // callout accent
      {"> [!danger] D\n", 0xFF1744},
  };
  for (const Case& c : cases) {
    const testing::Raster page = testing::rasterize(render("T", c.body), 288, 150);
    EXPECT_GT(page.count(c.color), 200u) << c.body << " " << std::hex << c.color;
  }
  // Text edges may hit a grey by chance; whole areas never do.
  const testing::Raster plain = testing::rasterize(render("T", "just words\n"), 288, 150);
  for (const Case& c : cases) EXPECT_LT(plain.count(c.color), 20u) << std::hex << c.color;

  // The quote bar and the table's left border stand at the left margin.
  const testing::Raster quote = testing::rasterize(render("T", "> quoted\n"), 288, 150);
  EXPECT_NEAR(quote.first_column(0xB4B4B4), kMargin * 4, 1.5);
  EXPECT_NEAR(quote.first_column(0xF5F5F5), kMargin * 4 + 1.2 * 4, 1.5);
  const testing::Raster table = testing::rasterize(render("T", "| a |\n|---|\n| 1 |\n"), 288, 150);
  EXPECT_NEAR(table.first_column(0xB4B4B4), kMargin * 4 - 1, 1.5);
}

TEST_F(PdfRendererTest, LongNoteKeepsEveryLineInsideTheMargins) {
  std::string body = "# Everything\n\n";
  body += numbered_lines("para", 120, "\n");
  body += "```\n" + numbered_lines("code", 150) + "```\n\n";
  body += "> " + numbered_lines("quote", 90, "\n> ") + "\n";
  body += "| n | v |\n|---|---|\n";
  for (int i = 1; i <= 100; ++i) body += "| row" + std::to_string(i) + "x | v |\n";
  body += "\n" + numbered_lines("item", 80, "- ");
  const std::filesystem::path pdf = render("Everything", body);
  const std::string text = testing::pdf_text(pdf);
  for (const char* prefix : {"para", "code", "quote", "row", "item"}) {
    const int count = std::string_view(prefix) == "para" ? 120
                      : std::string_view(prefix) == "code" ? 150
                      : std::string_view(prefix) == "quote" ? 90
                      : std::string_view(prefix) == "row" ? 100 : 80;
    for (int i = 1; i <= count; ++i) {
      const std::string token = prefix + std::to_string(i) + "x";
      const std::size_t at = text.find(token + "\n");
      const std::size_t at_space = text.find(token + " ");
      EXPECT_TRUE(at != std::string::npos || at_space != std::string::npos) << token;
    }
  }
  for (const PdfWord& word : testing::pdf_words(pdf)) {
    EXPECT_GE(word.x_min, kMargin - 0.01) << word.text;
    EXPECT_LE(word.x_max, kPageWidth - kMargin + 0.01) << word.text;
    EXPECT_GE(word.y_min, kMargin - 0.5) << word.text << " page " << word.page;
    EXPECT_LE(word.y_max, kPageHeight - kMargin + 0.5) << word.text << " page " << word.page;
  }
}

TEST_F(PdfRendererTest, HeadingStaysWithTheLineAfterIt) {
  // Whatever the amount of text before it, the heading and its first
  // following line share a page.
  // (Code lines come 11.2 apart, closer than the heading's own height.)
  for (int lines = 55; lines <= 63; ++lines) {
    std::string body = "```\n";
    for (int i = 0; i < lines; ++i) body += "line " + std::to_string(i) + "\n";
    body += "```\n\n## Heading\n\nfollowing\n";
    const std::vector<PdfWord> words = testing::pdf_words(render("T", body));
    EXPECT_EQ(testing::find_word(words, "Heading").page, testing::find_word(words, "following").page)
        << lines;
  }
}

TEST_F(PdfRendererTest, WrapsInsideAWordShowNoHyphen) {
  std::string address = "https://example.org/";
  for (int i = 0; i < 30; ++i) address += "segment" + std::to_string(i) + "/";
  std::string run;
  for (int i = 0; i < 60; ++i) run += "word";
  struct Case {
    std::string body;
    std::string text;  // the PDF's text without line breaks
    // What a line's last word is written in to show it alone.
    std::string before, after;
  } cases[] = {
      {"See " + address + "\n", "See " + address, "", "\n"},
      {"<" + address + ">\n", address, "", "\n"},
      {"[" + address + "](" + address + ")\n", address, "", "\n"},
      {run + "\n", run, "", "\n"},
      {"**" + run + "**\n", run, "**", "**\n"},
      {"| c |\n|---|\n| " + run + " |\n", "c" + run, "| c |\n|---|\n| ", " |\n"},
      {"```\n" + run + run + run + "\n```\n", run + run + run, "```\n", "\n```\n"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path pdf = render("T", c.body);
    const std::vector<PdfWord> words = testing::pdf_words(pdf);
    std::string text = testing::pdf_text(pdf);
    std::erase(text, '\n');
    std::erase(text, '\f');
    EXPECT_EQ(text, c.text) << c.body;
    // A drawn hyphen is no text, but it widens its word: every line's last
    // word is as wide as the same word shown alone.
    int wraps = 0;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      const PdfWord& word = words[i];
      if (std::abs(words[i + 1].y_min - word.y_min) < 0.5 || word.text == "c") continue;
      ++wraps;
      const std::vector<PdfWord> alone = testing::pdf_words(render("T", c.before + word.text + c.after));
      const PdfWord same = testing::find_word(alone, word.text);
      EXPECT_NEAR(word.x_max - word.x_min, same.x_max - same.x_min, 0.2)
          << c.body.substr(0, 24) << ": the line ending in \"" << word.text.substr(word.text.size() - 6) << "\"";
    }
    EXPECT_GE(wraps, 1) << c.body.substr(0, 24) << ": the text wraps";
  }
}

TEST_F(PdfRendererTest, ChineseJapaneseAndKoreanTextHaveAFontOfTheirOwn) {
  // Without a font that has their glyphs, they would be drawn as boxes from
  // the body font, and no other font would be embedded.
  for (const char* text : {"你好世界", "こんにちは", "안녕하세요"}) {
    const std::filesystem::path pdf = render("T", std::string("Hello ") + text + "\n");
    EXPECT_NE(testing::pdf_text(pdf).find(text), std::string::npos) << text;
    const std::string fonts = testing::run_or_fail("/usr/bin/pdffonts", {pdf.string()}).out;
    std::istringstream rows(fonts);
    std::string row;
    std::getline(rows, row);
    std::getline(rows, row);
    int others = 0;
    while (std::getline(rows, row)) others += row.find("Nimbus") == std::string::npos;
    EXPECT_GE(others, 1) << text << "\n" << fonts;
  }
}

TEST_F(PdfRendererTest, OneDashDelimiterRowsMakeTables) {
  for (const char* delimiter : {"|-|-|", "|:-|-:|", "| - | -- |"}) {
    const std::string body = std::string("| head | tail |\n") + delimiter + "\n| left | right |\n";
    const std::filesystem::path pdf = render("T", body);
    const std::string text = testing::pdf_text(pdf);
    EXPECT_EQ(text.find('|'), std::string::npos) << delimiter << ": " << text;
    EXPECT_EQ(text.find('-'), std::string::npos) << delimiter << ": " << text;
    // Two cells a row, the header's above the body's, in framed cells.
    const std::vector<PdfWord> words = testing::pdf_words(pdf);
    const PdfWord head = testing::find_word(words, "head"), tail = testing::find_word(words, "tail");
    const PdfWord left = testing::find_word(words, "left"), right = testing::find_word(words, "right");
    EXPECT_NEAR(head.y_min, tail.y_min, 0.5) << delimiter;
    EXPECT_NEAR(left.y_min, right.y_min, 0.5) << delimiter;
    EXPECT_GT(left.y_min, head.y_max) << delimiter;
    EXPECT_GT(tail.x_min, head.x_max) << delimiter;
    EXPECT_GT(testing::rasterize(pdf, 288, 150).count(0xB4B4B4), 200u) << delimiter;
  }
  const std::string right_aligned = testing::pdf_text(render("T", "| a | b |\n|:-|-:|\n| wide cell text | 1 |\n| x | 22222 |\n"));
  EXPECT_EQ(right_aligned.find('|'), std::string::npos) << right_aligned;
}

TEST_F(PdfRendererTest, TableHeaderStaysWithTheFirstBodyRow) {
  // Whatever the amount of text before the table, its header row and the
  // first body row share a page. (Code lines come 11.2 apart.)
  for (int lines = 55; lines <= 63; ++lines) {
    std::string body = "```\n";
    for (int i = 0; i < lines; ++i) body += "line " + std::to_string(i) + "\n";
    body += "```\n\n| Header | More |\n|---|---|\n| first | row |\n| second | row |\n";
    const std::vector<PdfWord> words = testing::pdf_words(render("T", body));
    EXPECT_EQ(testing::find_word(words, "Header").page, testing::find_word(words, "first").page)
        << lines;
  }
  // A first body row too tall for a page still starts on the header's page.
  std::string tall = "| Header |\n|---|\n| ";
  for (int i = 0; i < 900; ++i) tall += "tall" + std::to_string(i) + " ";
  tall += "|\n";
  const std::vector<PdfWord> words = testing::pdf_words(render("T", "before\n\n" + tall));
  EXPECT_EQ(testing::find_word(words, "Header").page, testing::find_word(words, "tall0").page);
}

TEST_F(PdfRendererTest, LocalImagesOnly) {
  const std::filesystem::path png = m_home.home() / "blue box.png";
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 0x33 / 255.0, 0x66 / 255.0, 0xCC / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(image, png.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(image);
  const std::filesystem::path jpeg = m_home.home() / "red.jpg";
  testing::run_or_fail("/usr/bin/convert", {"-size", "40x20", "xc:#FF0000", jpeg.string()});

  struct Case {
    std::string body;
    std::uint32_t color;  // 0: no image drawn
    const char* caption;
  };
  const std::string escaped = png.parent_path().string() + "/blue%20box.png";
  const Case cases[] = {
      {"![Blue](" + escaped + ")\n", 0x3366CC, "Blue"},
      {"![Blue](file://" + escaped + ")\n", 0x3366CC, "Blue"},
      {"![Red](" + jpeg.string() + ")\n", 0xFE0000, "Red"},
      {"![Remote](https://example.com/blue.png)\n", 0, "Remote"},
      {"![](https://example.com/blue.png)\n", 0, "https://example.com/blue.png"},
      {"![Missing](/no/such/file.png)\n", 0, "Missing"},
      {"![Folder](" + m_home.home().string() + ")\n", 0, "Folder"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path pdf = render("T", c.body);
    EXPECT_EQ(testing::pdf_text(pdf), std::string(c.caption) + "\n\n\f") << c.body;
    const testing::Raster page = testing::rasterize(pdf, 72, 120);
    if (c.color) {
      EXPECT_GT(page.count(c.color), 400u) << c.body;
    } else {
      EXPECT_EQ(page.count(0x3366CC), 0u) << c.body;
    }
  }
}

TEST_F(PdfRendererTest, InvalidUtf8IsReplacedNotRefused) {
  const std::string text = testing::pdf_text(render("T\xFF", "bad \xFF\xFE bytes\n"));
  EXPECT_NE(text.find("bad"), std::string::npos);
  EXPECT_NE(text.find("bytes"), std::string::npos);
  const std::string nul = testing::pdf_text(render("T", std::string("before\0after\n", 13)));
  EXPECT_NE(nul.find("after"), std::string::npos) << nul;
}

TEST_F(PdfRendererTest, DeepNestingRendersEveryWordInsideTheMargins) {
  std::string callouts;  // a callout in a callout, 60 deep, each with its own line
  for (int i = 1; i <= 60; ++i) {
    callouts += repeated("> ", i) + "[!note] t" + std::to_string(i) + "\n" + repeated("> ", i) +
                "w" + std::to_string(i) + "\n";
  }
  struct Case {
    std::string body;
    std::vector<std::string> words;
  } cases[] = {
      {repeated("> ", 12000) + "deep\n", {"deep"}},
      {repeated("- ", 12000) + "deep\n", {"deep"}},
      {repeated("> 1. ", 5000) + "deep\n", {"deep"}},
      {callouts, {"t1", "w1", "t30", "w30", "t60", "w60"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 12));
    const std::vector<PdfWord> words = testing::pdf_words(render("T", c.body));
    for (const std::string& word : c.words) {
      const PdfWord found = testing::find_word(words, word);
      EXPECT_GE(found.x_min, kMargin - 0.01) << word;
      EXPECT_LE(found.x_max, kPageWidth - kMargin + 0.01) << word;
      EXPECT_GE(found.y_min, kMargin - 0.5) << word;
      EXPECT_LE(found.y_max, kPageHeight - kMargin + 0.5) << word;
    }
  }
}

TEST_F(PdfRendererTest, LongUnbrokenRunsKeepEveryCharacter) {
  std::string blob;  // Base64 letters and digits: no break opportunity
  const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (std::size_t i = 0; i < 400000; ++i) blob += letters[(i * 7 + i / 62) % 62];
  const std::string_view b = blob;
  struct Case {
    std::string body;
    std::string text;  // the PDF's text without line breaks, page breaks and spaces
  } cases[] = {
      {blob + "\n", blob},
      {"```\n" + std::string(b.substr(0, 100000)) + "\n```\n", std::string(b.substr(0, 100000))},
      {"| h |\n|---|\n| " + std::string(b.substr(0, 50000)) + " |\n",
       "h" + std::string(b.substr(0, 50000))},
      {"**" + std::string(b.substr(0, 3000)) + "** and *" + std::string(b.substr(0, 3000)) + "*\n",
       std::string(b.substr(0, 3000)) + "and" + std::string(b.substr(0, 3000))},
  };
  for (const Case& c : cases) {
    std::string text = testing::pdf_text(render("T", c.body));
    std::erase(text, '\n');
    std::erase(text, '\f');
    std::erase(text, ' ');
    EXPECT_TRUE(text == c.text) << c.body.substr(0, 12) << ": " << text.size() << " characters, "
                                << c.text.size() << " expected";
  }
}

}  // namespace
}  // namespace solvane
