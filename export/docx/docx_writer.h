// The Word document writer: a note body and its title as the bytes of a small
// WordprocessingML package ([Content_Types].xml, _rels/.rels,
// word/document.xml, word/styles.xml), packed by pack_stored_zip.
//
// Each body line becomes at most one paragraph by fixed line rules; inline
// emphasis becomes runs with direct formatting. Sizes, fonts and spacing are
// written onto every paragraph and run; no paragraph references a style.
// Thread-safe: pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace solvane {

struct DocxRun {
  std::string text;  // UTF-8
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool code = false;
  bool highlight = false;
};

struct DocxParagraph {
  std::vector<DocxRun> runs;  // none: written as <w:p/>
  float size = 0;             // points, applied to every run
  float indent = 0;           // left indent, points
  float after = 0;            // space after, points
};

// The flags a line's runs start from.
enum class DocxBase { kNone, kBold, kItalic };

// The bytes of the package. Cannot fail. `title` is shown alone, as a bold
// 24-point paragraph, when the body is only white space.
std::string build_docx(std::string_view body, std::string_view title);

// The paragraphs of the body by the line rules: fences toggle a code block,
// code lines keep their text, blank lines are empty paragraphs, then
// headings ("#" to "######" and white space), quotes (">"), tasks
// ("- [ ] ", "- [x] ", "- [X] ") and list items ("- ", "* ", "+ ") and other
// lines. An all-white-space body gives the title paragraph only.
std::vector<DocxParagraph> build_docx_paragraphs(std::string_view body, std::string_view title);

// The runs of one line. "<u>"/"</u>" (either case) switch underline; "**" and
// "__" invert bold, "~~" strike, "==" highlight, "*" and "_" italic; a link
// "[text](target)" keeps its text; a backtick pair makes a code run. Markers
// are plain switches and there is no escape. When no run results, the line
// is cleaned of links and markers and becomes one run with the base flags
// (possibly with empty text).
std::vector<DocxRun> parse_inline_runs(std::string_view text, DocxBase base);

// A paragraph holding `run` alone.
DocxParagraph single_run_paragraph(DocxRun run, float size, float indent, float after);

// The XML of the paragraphs joined with nothing between them.
std::string docx_paragraphs_xml(const std::vector<DocxParagraph>& paragraphs);
// "<w:p/>" without runs; otherwise <w:p> with its spacing, indent and runs.
std::string docx_paragraph_xml(const DocxParagraph& paragraph);
// The runs' XML joined; `size` in points goes into every run's w:sz.
std::string docx_runs_xml(const std::vector<DocxRun>& runs, float size);
// Empty for a run with empty text.
std::string docx_run_xml(const DocxRun& run, float size);

// XML character data: a tab becomes four spaces; & < > " ' become entities;
// characters that XML 1.0 forbids (C0 controls other than CR and LF, DEL, the
// C1 controls, U+FFFE and U+FFFF) are dropped; everything else is kept.
std::string escape_docx_text(std::string_view text);

}  // namespace solvane
