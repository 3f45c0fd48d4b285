#include "export/docx/docx_writer.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "export/docx/stored_zip.h"
#include "store/note/note_text.h"
#include "store/unicode_text.h"

namespace solvane {
namespace {

constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kCT = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view kPR = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kOD =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

constexpr std::string_view kXmlDeclaration =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

std::string content_types_xml() {
  std::string x;
  x += kXmlDeclaration;
  x += "\n<Types xmlns=\"";
  x += kCT;
  x += "\">\n"
       "  <Default Extension=\"rels\" "
       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
       "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
       "  <Override PartName=\"/word/document.xml\" "
       "ContentType=\"application/"
       "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>\n"
       "  <Override PartName=\"/word/styles.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>\n"
       "</Types>";
  return x;
}

std::string relationships_xml() {
  std::string x;
  x += kXmlDeclaration;
  x += "\n<Relationships xmlns=\"";
  x += kPR;
  x += "\">\n  <Relationship Id=\"rId1\" Type=\"";
  x += kOD;
  x += "\" Target=\"word/document.xml\"/>\n</Relationships>";
  return x;
}

std::string document_xml(std::string_view paragraphs) {
  std::string x;
  x += kXmlDeclaration;
  x += "\n<w:document xmlns:w=\"";
  x += kW;
  x += "\">\n  <w:body>\n    ";
  x += paragraphs;
  x += "\n    <w:sectPr>\n"
       "      <w:pgSz w:w=\"12240\" w:h=\"15840\"/>\n"
       "      <w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" "
       "w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>\n"
       "    </w:sectPr>\n"
       "  </w:body>\n"
       "</w:document>";
  return x;
}

std::string styles_xml() {
  std::string x;
  x += kXmlDeclaration;
  x += "\n<w:styles xmlns:w=\"";
  x += kW;
  x += "\">\n"
       "  <w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">\n"
       "    <w:name w:val=\"Normal\"/>\n"
       "    <w:qFormat/>\n"
       "    <w:rPr>\n"
       "      <w:rFonts w:ascii=\"Aptos\" w:hAnsi=\"Aptos\"/>\n"
       "      <w:sz w:val=\"24\"/>\n"
       "    </w:rPr>\n"
       "  </w:style>\n"
       "</w:styles>";
  return x;
}

// value × factor to the nearest whole number, halves away from zero; never
// below 0.
long long xml_units(float value, float factor) {
  const long long n = std::llround(value * factor);
  return n < 0 ? 0 : n;
}

bool starts_with_white_space(std::string_view text) {
  return !text.empty() && trim_white_space_start(text).size() != text.size();
}

DocxRun base_run(DocxBase base) {
  DocxRun run;
  run.bold = base == DocxBase::kBold;
  run.italic = base == DocxBase::kItalic;
  return run;
}

DocxParagraph runs_paragraph(std::vector<DocxRun> runs, float size, float indent, float after) {
  DocxParagraph p;
  p.runs = std::move(runs);
  p.size = size;
  p.indent = indent;
  p.after = after;
  return p;
}

DocxParagraph list_item(std::string_view rest) {
  std::vector<DocxRun> runs{DocxRun{.text = "* "}};
  for (DocxRun& run : parse_inline_runs(rest, DocxBase::kNone)) runs.push_back(std::move(run));
  return runs_paragraph(std::move(runs), 12, 14, 2);
}

float heading_size(std::size_t level) {
  switch (level) {
    case 1: return 24;
    case 2: return 19;
    case 3: return 16;
    default: return 13.5;
  }
}

// The paragraph of one trimmed line outside a code block (not a fence).
DocxParagraph line_paragraph(std::string_view trimmed) {
  if (trimmed.empty()) return DocxParagraph{};

  std::size_t hashes = trimmed.find_first_not_of('#');
  if (hashes == std::string_view::npos) hashes = trimmed.size();
  if (hashes >= 1 && hashes <= 6 && starts_with_white_space(trimmed.substr(hashes))) {
    return runs_paragraph(
        parse_inline_runs(trim_white_space(trimmed.substr(hashes)), DocxBase::kBold),
        heading_size(hashes), 0, 8);
  }
  if (trimmed.starts_with('>')) {
    return runs_paragraph(parse_inline_runs(trim_white_space(trimmed.substr(1)), DocxBase::kItalic),
                          12, 18, 2);
  }
  for (std::string_view marker : {"- [ ] ", "- [x] ", "- [X] "}) {
    if (trimmed.starts_with(marker)) return list_item(trimmed.substr(marker.size()));
  }
  for (std::string_view marker : {"- ", "* ", "+ "}) {
    if (trimmed.starts_with(marker)) return list_item(trimmed.substr(marker.size()));
  }
  return runs_paragraph(parse_inline_runs(trimmed, DocxBase::kNone), 12, 0, 2);
}

// Every occurrence of `what` removed, left to right in one pass.
std::string remove_all(std::string_view text, std::string_view what) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(what, from)) != std::string_view::npos;) {
    out.append(text.substr(from, at - from));
    from = at + what.size();
  }
  out.append(text.substr(from));
  return out;
}

// The first occurrence of a needle at or after a position, for positions that
// mostly grow: a cached answer is reused while it lies ahead, so a pass over
// a line costs one scan of it in all.
class ForwardFind {
 public:
  ForwardFind(std::string_view text, std::string_view needle) : m_text(text), m_needle(needle) {}

  std::size_t operator()(std::size_t from) {
    if (from < m_from || (m_at != std::string_view::npos && m_at < from)) {
      m_from = from;
      m_at = m_text.find(m_needle, from);
    }
    return m_at;
  }

 private:
  std::string_view m_text;
  std::string_view m_needle;
  std::size_t m_from = std::string_view::npos;
  std::size_t m_at = std::string_view::npos;
};

// The text with links reduced to their text: as long as it holds a "[", a
// "](" after that first "[" and a ")" after that "](", the stretch from the
// "[" through the ")" is replaced by what stands between the "[" and the
// "](". Each step only deletes bytes, so the text is kept as a linked list of
// the bytes still present (node 0 heads it, node n + 1 ends it, byte i is
// node i + 1), and every search resumes where the last one stopped: linear.
std::string without_links(std::string_view text) {
  const std::size_t n = text.size();
  const std::size_t end = n + 1;
  std::vector<std::size_t> next(n + 2), prev(n + 2);
  for (std::size_t i = 0; i <= n; ++i) {
    next[i] = i + 1;
    prev[i + 1] = i;
  }
  auto at = [&](std::size_t node) { return text[node - 1]; };
  auto unlink = [&](std::size_t first, std::size_t last) {
    next[prev[first]] = next[last];
    prev[next[last]] = prev[first];
  };
  std::size_t bracket = next[0];  // no "[" before it
  std::size_t scan = 0;           // no "](" starts before it and after the "["
  while (true) {
    while (bracket != end && at(bracket) != '[') bracket = next[bracket];
    if (bracket == end) break;
    if (scan <= bracket) scan = next[bracket];
    while (scan != end && !(at(scan) == ']' && next[scan] != end && at(next[scan]) == '(')) {
      scan = next[scan];
    }
    if (scan == end) break;
    std::size_t close = next[next[scan]];
    while (close != end && at(close) != ')') close = next[close];
    if (close == end) break;
    const std::size_t after = next[close];
    unlink(scan, close);
    unlink(bracket, bracket);
    bracket = next[bracket];
    // The bytes before and after the removed stretch are neighbours now.
    scan = prev[after];
  }
  std::string out;
  for (std::size_t node = next[0]; node != end; node = next[node]) out += at(node);
  return out;
}

// The line with links reduced to their text and every marker removed.
std::string cleaned_line(std::string_view text) {
  std::string s = without_links(text);
  for (std::string_view marker : {"<u>", "</u>", "**", "__", "~~", "==", "`", "*", "_"}) {
    s = remove_all(s, marker);
  }
  return s;
}

}  // namespace

DocxParagraph single_run_paragraph(DocxRun run, float size, float indent, float after) {
  std::vector<DocxRun> runs;
  runs.push_back(std::move(run));
  return runs_paragraph(std::move(runs), size, indent, after);
}

std::vector<DocxRun> parse_inline_runs(std::string_view text, DocxBase base) {
  DocxRun state = base_run(base);
  std::string buffer;
  std::vector<DocxRun> runs;
  auto flush = [&] {
    if (buffer.empty()) return;
    DocxRun run = state;
    run.text = std::move(buffer);
    runs.push_back(std::move(run));
    buffer.clear();
  };

  ForwardFind link_middle(text, "](");
  ForwardFind link_close(text, ")");
  ForwardFind backtick(text, "`");
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<u>") || rest.starts_with("<U>")) {
      flush();
      state.underline = true;
      i += 3;
    } else if (rest.starts_with("</u>") || rest.starts_with("</U>")) {
      flush();
      state.underline = false;
      i += 4;
    } else if (rest.starts_with("**") || rest.starts_with("__")) {
      flush();
      state.bold = !state.bold;
      i += 2;
    } else if (rest.starts_with("~~")) {
      flush();
      state.strike = !state.strike;
      i += 2;
    } else if (rest.starts_with("==")) {
      flush();
      state.highlight = !state.highlight;
      i += 2;
    } else if (rest[0] == '*' || rest[0] == '_') {
      flush();
      state.italic = !state.italic;
      i += 1;
    } else if (std::size_t middle, close;
               rest[0] == '[' && (middle = link_middle(i + 1)) != std::string_view::npos &&
               (close = link_close(middle + 2)) != std::string_view::npos) {
      buffer.append(text.substr(i + 1, middle - i - 1));
      i = close + 1;
    } else if (std::size_t end; rest[0] == '`' && (end = backtick(i + 1)) != std::string_view::npos) {
      flush();
      DocxRun run = state;
      run.code = true;
      run.text = std::string(text.substr(i + 1, end - i - 1));
      runs.push_back(std::move(run));
      i = end + 1;
    } else {
      buffer.push_back(rest[0]);  // bytes of one character stay together
      i += 1;
    }
  }
  flush();

  if (runs.empty()) {
    DocxRun run = base_run(base);
    run.text = cleaned_line(text);
    runs.push_back(std::move(run));
  }
  return runs;
}

std::vector<DocxParagraph> build_docx_paragraphs(std::string_view body, std::string_view title) {
  std::vector<DocxParagraph> paragraphs;
  if (trim_white_space(body).empty()) {
    paragraphs.push_back(
        single_run_paragraph(DocxRun{.text = std::string(title), .bold = true}, 24, 0, 14));
    return paragraphs;
  }

  bool in_code = false;
  for (std::string_view line : text_lines(body)) {
    if (trim_white_space_start(line).starts_with("```")) {
      in_code = !in_code;
      continue;
    }
    if (in_code) {
      paragraphs.push_back(
          single_run_paragraph(DocxRun{.text = std::string(line), .code = true}, 10.5f, 12, 1));
      continue;
    }
    paragraphs.push_back(line_paragraph(trim_white_space(line)));
  }
  return paragraphs;
}

std::string escape_docx_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\t': out += "    "; continue;
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\'': out += "&apos;"; continue;
      case '\r':
      case '\n': out.push_back(static_cast<char>(c)); continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) continue;
    const std::string_view here = text.substr(i);
    // U+0080 to U+009F are C2 80 to C2 9F.
    if (here.size() >= 2 && c == 0xC2 && static_cast<unsigned char>(here[1]) >= 0x80 &&
        static_cast<unsigned char>(here[1]) <= 0x9F) {
      ++i;
      continue;
    }
    if (here.starts_with("\xEF\xBF\xBE") || here.starts_with("\xEF\xBF\xBF")) {
      i += 2;
      continue;
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string docx_run_xml(const DocxRun& run, float size) {
  if (run.text.empty()) return {};
  std::string x = "<w:r><w:rPr>";
  x += run.code ? R"(<w:rFonts w:ascii="Courier New" w:hAnsi="Courier New"/>)"
                : R"(<w:rFonts w:ascii="Aptos" w:hAnsi="Aptos"/>)";
  if (run.bold) x += "<w:b/>";
  if (run.italic) x += "<w:i/>";
  if (run.underline) x += R"(<w:u w:val="single"/>)";
  if (run.strike) x += "<w:strike/>";
  if (run.highlight) x += R"(<w:highlight w:val="yellow"/>)";
  if (run.code) x += R"(<w:shd w:val="clear" w:color="auto" w:fill="F3F3F1"/>)";
  x += "<w:sz w:val=\"" + std::to_string(xml_units(size, 2)) + "\"/>";
  x += "</w:rPr><w:t xml:space=\"preserve\">";
  x += escape_docx_text(run.text);
  x += "</w:t></w:r>";
  return x;
}

std::string docx_runs_xml(const std::vector<DocxRun>& runs, float size) {
  std::string x;
  for (const DocxRun& run : runs) x += docx_run_xml(run, size);
  return x;
}

std::string docx_paragraph_xml(const DocxParagraph& paragraph) {
  if (paragraph.runs.empty()) return "<w:p/>";
  std::string x = "<w:p>\n      <w:pPr><w:spacing w:after=\"";
  x += std::to_string(xml_units(paragraph.after, 20));
  x += "\"/><w:ind w:left=\"";
  x += std::to_string(xml_units(paragraph.indent, 20));
  x += "\"/></w:pPr>\n      ";
  x += docx_runs_xml(paragraph.runs, paragraph.size);
  x += "\n    </w:p>";
  return x;
}

std::string docx_paragraphs_xml(const std::vector<DocxParagraph>& paragraphs) {
  std::string x;
  for (const DocxParagraph& p : paragraphs) x += docx_paragraph_xml(p);
  return x;
}

std::string build_docx(std::string_view body, std::string_view title) {
  return pack_stored_zip({
      {"[Content_Types].xml", content_types_xml()},
      {"_rels/.rels", relationships_xml()},
      {"word/document.xml", document_xml(docx_paragraphs_xml(build_docx_paragraphs(body, title)))},
      {"word/styles.xml", styles_xml()},
  });
}

}  // namespace solvane
