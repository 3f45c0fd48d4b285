#include "export/pdf/table_delimiters.h"

#include <md4c.h>

#include <cstddef>
#include <vector>

namespace solvane::pdf {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The cells of a delimiter row [begin, end) of `text`: where each cell's
// dashes end and how many there are; none when the line is no delimiter row.
struct DelimiterRow {
  std::vector<std::size_t> dash_ends;
  std::vector<int> dashes;
};

std::optional<DelimiterRow> delimiter_row(std::string_view text, std::size_t begin,
                                          std::size_t end) {
  while (end > begin && (is_blank(text[end - 1]) || text[end - 1] == '\r')) --end;
  std::size_t at = begin;
  bool pipe = false;
  if (at < end && text[at] == '|') {
    pipe = true;
    ++at;
  }
  DelimiterRow row;
  while (at < end) {
    while (at < end && is_blank(text[at])) ++at;
    if (at < end && text[at] == ':') ++at;
    int dashes = 0;
    while (at < end && text[at] == '-') ++at, ++dashes;
    if (dashes == 0) return std::nullopt;
    row.dash_ends.push_back(at);
    row.dashes.push_back(dashes);
    if (at < end && text[at] == ':') ++at;
    while (at < end && is_blank(text[at])) ++at;
    if (at == end) break;
    if (text[at] != '|') return std::nullopt;
    pipe = true;
    ++at;
  }
  if (!pipe || row.dashes.empty()) return std::nullopt;
  return row;
}

// Follows md4c's text callbacks and notes where each leaf block's second
// line starts while its first line held a "|".
class RowFinder {
 public:
  explicit RowFinder(std::string_view text) : m_text(text) {}

  std::vector<std::size_t> take() { return std::move(m_rows); }

  // Every block that starts or ends starts the lines anew.
  int enter(MD_BLOCKTYPE type) {
    restart();
    m_in_code = type == MD_BLOCK_CODE || type == MD_BLOCK_HTML;
    return 0;
  }

  int leave() {
    restart();
    m_in_code = false;
    return 0;
  }

  int text(MD_TEXTTYPE type, const MD_CHAR* data, MD_SIZE size) {
    if (m_in_code) return 0;
    if (type == MD_TEXT_SOFTBR) {
      ++m_line;
      m_second_line_seen = false;
      return 0;
    }
    // md4c counts a pipe in a code span of the header row too.
    if ((type != MD_TEXT_NORMAL && type != MD_TEXT_CODE) || data < m_text.data() ||
        data >= m_text.data() + m_text.size()) {
      return 0;
    }
    const std::string_view piece(data, size);
    if (m_line == 0 && piece.find('|') != std::string_view::npos) m_pipe = true;
    if (m_line == 1 && m_pipe && !m_second_line_seen && type == MD_TEXT_NORMAL) {
      m_rows.push_back(static_cast<std::size_t>(data - m_text.data()));
    }
    if (m_line == 1) m_second_line_seen = true;
    return 0;
  }

 private:
  void restart() {
    m_line = 0;
    m_pipe = false;
    m_second_line_seen = false;
  }

  std::string_view m_text;
  std::vector<std::size_t> m_rows;
  int m_line = 0;
  bool m_pipe = false;
  bool m_in_code = false;
  bool m_second_line_seen = false;
};

}  // namespace

int markdown_parser_flags() { return MD_DIALECT_GITHUB; }

std::optional<std::string> widen_table_delimiters(std::string_view markdown) {
  RowFinder finder(markdown);
  MD_PARSER parser{};
  parser.flags = static_cast<unsigned>(markdown_parser_flags());
  parser.enter_block = [](MD_BLOCKTYPE type, void*, void* self) {
    return static_cast<RowFinder*>(self)->enter(type);
  };
  parser.leave_block = [](MD_BLOCKTYPE, void*, void* self) {
    return static_cast<RowFinder*>(self)->leave();
  };
  parser.enter_span = [](MD_SPANTYPE, void*, void*) { return 0; };
  parser.leave_span = [](MD_SPANTYPE, void*, void*) { return 0; };
  parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
    return static_cast<RowFinder*>(self)->text(type, text, size);
  };
  if (md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &finder) != 0) {
    return std::nullopt;
  }

  std::string out;
  std::size_t copied = 0;
  for (std::size_t begin : finder.take()) {
    std::size_t end = markdown.find('\n', begin);
    if (end == std::string_view::npos) end = markdown.size();
    const std::optional<DelimiterRow> row = delimiter_row(markdown, begin, end);
    if (!row) continue;
    bool short_cell = false;
    for (int dashes : row->dashes) short_cell = short_cell || dashes < 3;
    if (!short_cell) continue;
    for (std::size_t i = 0; i < row->dash_ends.size(); ++i) {
      out.append(markdown.substr(copied, row->dash_ends[i] - copied));
      if (row->dashes[i] < 3) out.append(static_cast<std::size_t>(3 - row->dashes[i]), '-');
      copied = row->dash_ends[i];
    }
  }
  if (copied == 0) return std::nullopt;
  out.append(markdown.substr(copied));
  return out;
}

}  // namespace solvane::pdf
