#include "export/pdf/markdown_blocks.h"

#include <md4c.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "export/pdf/table_delimiters.h"
#include "store/unicode_text.h"

namespace solvane::pdf {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct NamedEntity {
  std::string_view name;
  char32_t code;
};

// The named references notes use in practice; others stay as written.
constexpr std::array<NamedEntity, 40> kNamedEntities{{
    {"amp", U'&'},       {"lt", U'<'},         {"gt", U'>'},        {"quot", U'"'},
    {"apos", U'\''},     {"nbsp", 0xA0},       {"copy", 0xA9},      {"reg", 0xAE},
    {"trade", 0x2122},   {"hellip", 0x2026},   {"mdash", 0x2014},   {"ndash", 0x2013},
    {"lsquo", 0x2018},   {"rsquo", 0x2019},    {"ldquo", 0x201C},   {"rdquo", 0x201D},
    {"laquo", 0xAB},     {"raquo", 0xBB},      {"bull", 0x2022},    {"middot", 0xB7},
    {"deg", 0xB0},       {"plusmn", 0xB1},     {"times", 0xD7},     {"divide", 0xF7},
    {"euro", 0x20AC},    {"pound", 0xA3},      {"yen", 0xA5},       {"cent", 0xA2},
    {"sect", 0xA7},      {"para", 0xB6},       {"shy", 0xAD},       {"larr", 0x2190},
    {"rarr", 0x2192},    {"uarr", 0x2191},     {"darr", 0x2193},    {"harr", 0x2194},
    {"check", 0x2713},   {"ensp", 0x2002},     {"emsp", 0x2003},    {"thinsp", 0x2009},
}};

// One piece of inline content before "==" pairs are resolved.
struct Run {
  enum Kind { kText, kMark, kSoftBreak, kImage } kind = kText;
  std::string text;  // kImage: the caption
  std::uint8_t style = 0;
  std::string href;    // links
  std::string source;  // kImage
};

std::string attribute_text(const MD_ATTRIBUTE& attribute) {
  std::string out;
  for (unsigned i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
    const MD_OFFSET begin = attribute.substr_offsets[i];
    const MD_OFFSET end = attribute.substr_offsets[i + 1];
    std::string_view piece(attribute.text + begin, end - begin);
    switch (attribute.substr_types[i]) {
      case MD_TEXT_ENTITY:
        out += decode_entity(piece);
        break;
      case MD_TEXT_NULLCHAR:
        out += kReplacement;
        break;
      default:
        out += piece;
    }
  }
  return out;
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool is_line_break(const Run& run) {
  return run.kind == Run::kSoftBreak ||
         (run.kind == Run::kText && run.text.find('\n') != std::string::npos);
}

// Appends runs to `out`, resolving "==" marks: a mark pairs with the next one
// on the same line when text stands between them; unpaired marks stay text.
void append_runs(InlineText& out, const std::vector<Run>& runs, std::size_t begin,
                 std::size_t end) {
  std::vector<bool> paired(runs.size(), false);
  std::size_t open = end;
  bool content = false;
  for (std::size_t i = begin; i < end; ++i) {
    const Run& run = runs[i];
    if (run.kind == Run::kMark) {
      if (open != end && content) {
        paired[open] = paired[i] = true;
        open = end;
      } else {
        open = i;
      }
      content = false;
    } else if (is_line_break(run)) {
      open = end;
    } else if (!run.text.empty()) {
      content = true;
    }
  }
  bool highlight = false;
  for (std::size_t i = begin; i < end; ++i) {
    const Run& run = runs[i];
    if (run.kind == Run::kMark && paired[i]) {
      highlight = !highlight;
      continue;
    }
    std::string_view text = run.text;
    if (run.kind == Run::kSoftBreak) text = " ";
    if (run.kind == Run::kMark) text = "==";
    if (text.empty()) continue;
    std::uint8_t style = run.style | (highlight ? kHighlight : 0);
    const std::size_t start = out.text.size();
    out.text += text;
    if (style == 0) continue;
    if (!out.spans.empty() && out.spans.back().end == start && out.spans.back().style == style &&
        out.spans.back().href == run.href) {
      out.spans.back().end = out.text.size();
    } else {
      out.spans.push_back(StyleSpan{start, out.text.size(), style, run.href});
    }
  }
}

InlineText runs_text(const std::vector<Run>& runs, std::size_t begin, std::size_t end) {
  InlineText out;
  append_runs(out, runs, begin, end);
  return out;
}

bool is_blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
  });
}

CalloutKind callout_kind(std::string_view name) {
  static constexpr std::pair<std::string_view, CalloutKind> kKinds[] = {
      {"note", CalloutKind::kNote},       {"info", CalloutKind::kInfo},
      {"tip", CalloutKind::kTip},         {"warning", CalloutKind::kWarning},
      {"danger", CalloutKind::kDanger},
  };
  for (const auto& [kind_name, kind] : kKinds) {
    if (name == kind_name) return kind;
  }
  return CalloutKind::kGeneric;
}

class Builder {
 public:
  std::vector<Block> take() { return std::move(m_doc); }

  int enter_block(MD_BLOCKTYPE type, void* detail) {
    switch (type) {
      case MD_BLOCK_DOC:
        break;
      case MD_BLOCK_QUOTE:
        if (flatten(type)) break;
        open_container(Block{.kind = BlockKind::kQuote});
        break;
      case MD_BLOCK_UL: {
        if (flatten(type)) break;
        auto* d = static_cast<MD_BLOCK_UL_DETAIL*>(detail);
        open_container(Block{.kind = BlockKind::kList, .tight = d->is_tight != 0});
        break;
      }
      case MD_BLOCK_OL: {
        if (flatten(type)) break;
        auto* d = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
        open_container(Block{
            .kind = BlockKind::kList, .ordered = true, .tight = d->is_tight != 0, .start = d->start});
        break;
      }
      case MD_BLOCK_LI: {
        if (flatten(type)) break;
        auto* d = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
        Block item{.kind = BlockKind::kItem};
        if (d->is_task) item.task = d->task_mark == ' ' ? TaskMark::kOpen : TaskMark::kDone;
        open_container(std::move(item));
        break;
      }
      case MD_BLOCK_HR:
        close_implicit();
        siblings().push_back(Block{.kind = BlockKind::kRule});
        break;
      case MD_BLOCK_H:
        begin_leaf(Leaf::kHeading);
        m_level = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
        break;
      case MD_BLOCK_CODE:
        begin_leaf(Leaf::kCode);
        break;
      case MD_BLOCK_HTML:
        begin_leaf(Leaf::kHtml);
        break;
      case MD_BLOCK_P:
        begin_leaf(Leaf::kParagraph);
        break;
      case MD_BLOCK_TABLE: {
        close_implicit();
        auto* d = static_cast<MD_BLOCK_TABLE_DETAIL*>(detail);
        Block table{.kind = BlockKind::kTable};
        table.aligns.assign(d->col_count, CellAlign::kDefault);
        siblings().push_back(std::move(table));
        m_table = &siblings().back();
        break;
      }
      case MD_BLOCK_THEAD:
        m_in_head = true;
        break;
      case MD_BLOCK_TBODY:
        m_in_head = false;
        break;
      case MD_BLOCK_TR:
        m_row = TableRow{.header = m_in_head};
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD: {
        begin_leaf(Leaf::kCell);
        auto* d = static_cast<MD_BLOCK_TD_DETAIL*>(detail);
        const std::size_t column = m_row.cells.size();
        if (m_table && column < m_table->aligns.size() && m_table->rows.empty()) {
          switch (d->align) {
            case MD_ALIGN_LEFT: m_table->aligns[column] = CellAlign::kLeft; break;
            case MD_ALIGN_CENTER: m_table->aligns[column] = CellAlign::kCenter; break;
            case MD_ALIGN_RIGHT: m_table->aligns[column] = CellAlign::kRight; break;
            default: break;
          }
        }
        break;
      }
    }
    return 0;
  }

  int leave_block(MD_BLOCKTYPE type) {
    switch (type) {
      case MD_BLOCK_QUOTE:
      case MD_BLOCK_UL:
      case MD_BLOCK_OL:
      case MD_BLOCK_LI:
        close_implicit();
        if (m_flattened > 0) {
          --m_flattened;
        } else if (!m_stack.empty()) {
          m_stack.pop_back();
        }
        break;
      case MD_BLOCK_H:
      case MD_BLOCK_CODE:
      case MD_BLOCK_HTML:
      case MD_BLOCK_P:
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        end_leaf();
        break;
      case MD_BLOCK_TR:
        if (m_table) {
          m_row.cells.resize(m_table->aligns.size());
          m_table->rows.push_back(std::move(m_row));
        }
        m_row = TableRow{};
        break;
      case MD_BLOCK_TABLE:
        m_table = nullptr;
        break;
      default:
        break;
    }
    return 0;
  }

  int enter_span(MD_SPANTYPE type, void* detail) {
    switch (type) {
      case MD_SPAN_EM: ++m_italic; break;
      case MD_SPAN_STRONG: ++m_bold; break;
      case MD_SPAN_CODE: ++m_code; break;
      case MD_SPAN_DEL: ++m_strike; break;
      case MD_SPAN_U: ++m_underline; break;
      case MD_SPAN_A:
        m_links.push_back(attribute_text(static_cast<MD_SPAN_A_DETAIL*>(detail)->href));
        break;
      case MD_SPAN_IMG:
        if (m_image_depth++ == 0) {
          auto* d = static_cast<MD_SPAN_IMG_DETAIL*>(detail);
          m_image_source = attribute_text(d->src);
          m_image_title = attribute_text(d->title);
          m_image_alt.clear();
        }
        break;
      default:
        break;
    }
    return 0;
  }

  int leave_span(MD_SPANTYPE type) {
    switch (type) {
      case MD_SPAN_EM: --m_italic; break;
      case MD_SPAN_STRONG: --m_bold; break;
      case MD_SPAN_CODE: --m_code; break;
      case MD_SPAN_DEL: --m_strike; break;
      case MD_SPAN_U: --m_underline; break;
      case MD_SPAN_A:
        if (!m_links.empty()) m_links.pop_back();
        break;
      case MD_SPAN_IMG:
        if (--m_image_depth == 0) {
          ensure_leaf();
          Run image{.kind = Run::kImage,
                    .text = m_image_title.empty() ? m_image_alt : m_image_title,
                    .style = current_style(),
                    .href = current_href(),
                    .source = m_image_source};
          m_runs.push_back(std::move(image));
        }
        break;
      default:
        break;
    }
    return 0;
  }

  int text(MD_TEXTTYPE type, std::string_view text) {
    ensure_leaf();
    if (m_leaf == Leaf::kCode || m_leaf == Leaf::kHtml) {
      m_verbatim += type == MD_TEXT_NULLCHAR ? kReplacement : text;
      return 0;
    }
    if (m_image_depth > 0) {
      if (type == MD_TEXT_ENTITY) {
        m_image_alt += decode_entity(text);
      } else if (type == MD_TEXT_NULLCHAR) {
        m_image_alt += kReplacement;
      } else if (type == MD_TEXT_SOFTBR || type == MD_TEXT_BR) {
        m_image_alt += ' ';
      } else {
        m_image_alt += text;
      }
      return 0;
    }
    switch (type) {
      case MD_TEXT_NORMAL:
        add_normal_text(text);
        break;
      case MD_TEXT_NULLCHAR:
        add_text(kReplacement);
        break;
      case MD_TEXT_BR:
        add_text("\n");
        break;
      case MD_TEXT_SOFTBR:
        m_runs.push_back(Run{.kind = Run::kSoftBreak, .style = current_style()});
        break;
      case MD_TEXT_ENTITY:
        add_text(decode_entity(text));
        break;
      case MD_TEXT_CODE:
        add_text(text);
        break;
      case MD_TEXT_HTML: {
        const std::string tag = lower_ascii(text);
        if (tag == "<u>") {
          ++m_underline;
        } else if (tag == "</u>") {
          if (m_underline > 0) --m_underline;
        } else {
          add_text(text);
        }
        break;
      }
      default:
        add_text(text);
    }
    return 0;
  }

 private:
  enum class Leaf { kNone, kParagraph, kHeading, kCode, kHtml, kCell };

  std::vector<Block>& siblings() { return m_stack.empty() ? m_doc : m_stack.back()->children; }

  // Whether a container opening here is flattened into the deepest open one.
  // Flattened containers are always the innermost, so a count tracks them.
  // An item of a list that was opened is always opened too: a list holds
  // only items.
  bool flatten(MD_BLOCKTYPE type) {
    if (m_flattened == 0 && (type == MD_BLOCK_LI || m_stack.size() < kMaxBlockNesting)) {
      return false;
    }
    close_implicit();
    ++m_flattened;
    return true;
  }

  void open_container(Block block) {
    close_implicit();
    siblings().push_back(std::move(block));
    m_stack.push_back(&siblings().back());
  }

  void begin_leaf(Leaf leaf) {
    close_implicit();
    m_leaf = leaf;
    m_runs.clear();
    m_verbatim.clear();
  }

  // Text of a tight list item arrives without a paragraph around it.
  void ensure_leaf() {
    if (m_leaf != Leaf::kNone) return;
    begin_leaf(Leaf::kParagraph);
    m_implicit = true;
  }

  void close_implicit() {
    if (m_implicit) end_leaf();
  }

  std::uint8_t current_style() const {
    std::uint8_t style = 0;
    if (m_bold > 0) style |= kBold;
    if (m_italic > 0) style |= kItalic;
    if (m_code > 0) style |= kCode;
    if (m_strike > 0) style |= kStrike;
    if (m_underline > 0) style |= kUnderline;
    if (!m_links.empty()) style |= kLink;
    return style;
  }

  std::string current_href() const { return m_links.empty() ? std::string() : m_links.back(); }

  void add_text(std::string_view text) {
    if (text.empty()) return;
    const std::uint8_t style = current_style();
    std::string href = current_href();
    if (!m_runs.empty() && m_runs.back().kind == Run::kText && m_runs.back().style == style &&
        m_runs.back().href == href) {
      m_runs.back().text += text;
      return;
    }
    m_runs.push_back(Run{.kind = Run::kText, .text = std::string(text), .style = style,
                         .href = std::move(href)});
  }

  // Normal text with every "==" taken out as a mark. An escaped "\=" arrives
  // as its own piece, so it never forms a mark.
  void add_normal_text(std::string_view text) {
    if (m_code > 0) {
      add_text(text);
      return;
    }
    std::size_t from = 0;
    while (true) {
      const std::size_t at = text.find("==", from);
      if (at == std::string_view::npos) break;
      add_text(text.substr(from, at - from));
      m_runs.push_back(Run{.kind = Run::kMark, .style = current_style(), .href = current_href()});
      from = at + 2;
    }
    add_text(text.substr(from));
  }

  void end_leaf() {
    const Leaf leaf = m_leaf;
    m_leaf = Leaf::kNone;
    m_implicit = false;
    m_bold = m_italic = m_code = m_strike = m_underline = 0;
    m_links.clear();
    m_image_depth = 0;
    switch (leaf) {
      case Leaf::kNone:
        break;
      case Leaf::kCode: {
        std::string text = std::move(m_verbatim);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        siblings().push_back(Block{.kind = BlockKind::kCode, .text = InlineText{std::move(text), {}}});
        break;
      }
      case Leaf::kHtml: {
        std::string text = std::move(m_verbatim);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        siblings().push_back(
            Block{.kind = BlockKind::kParagraph, .text = InlineText{std::move(text), {}}});
        break;
      }
      case Leaf::kHeading:
        captions_inline();
        siblings().push_back(Block{.kind = BlockKind::kHeading,
                                   .text = runs_text(m_runs, 0, m_runs.size()),
                                   .level = m_level});
        break;
      case Leaf::kCell:
        captions_inline();
        m_row.cells.push_back(runs_text(m_runs, 0, m_runs.size()));
        break;
      case Leaf::kParagraph:
        end_paragraph();
        break;
    }
    m_runs.clear();
  }

  // Headings and cells cannot hold an image block: the caption stays inline.
  void captions_inline() {
    for (Run& run : m_runs) {
      if (run.kind == Run::kImage) run.kind = Run::kText;
    }
  }

  void end_paragraph() {
    std::size_t begin = 0;
    if (!m_stack.empty() && m_stack.back()->kind == BlockKind::kQuote &&
        m_stack.back()->children.empty()) {
      begin = make_callout(*m_stack.back());
    }
    // Images split the paragraph into text, image, text.
    for (std::size_t i = begin; i <= m_runs.size(); ++i) {
      if (i < m_runs.size() && m_runs[i].kind != Run::kImage) continue;
      InlineText text = runs_text(m_runs, begin, i);
      if (!is_blank(text.text)) {
        siblings().push_back(Block{.kind = BlockKind::kParagraph, .text = std::move(text)});
      }
      if (i < m_runs.size()) {
        Block image{.kind = BlockKind::kImage, .source = m_runs[i].source};
        image.text.text = m_runs[i].text;
        siblings().push_back(std::move(image));
      }
      begin = i + 1;
    }
  }

  // Turns `quote` into a callout when its first paragraph opens with
  // "[!kind]"; answers the index of the first run of the callout's body.
  std::size_t make_callout(Block& quote) {
    std::string head;
    std::size_t plain = 0;
    while (plain < m_runs.size() && m_runs[plain].kind == Run::kText &&
           m_runs[plain].style == 0 && m_runs[plain].text.find('\n') == std::string::npos) {
      head += m_runs[plain].text;
      ++plain;
    }
    if (head.size() < 4 || head.compare(0, 2, "[!") != 0) return 0;
    const std::size_t close = head.find(']');
    if (close == std::string::npos || close == 2) return 0;
    const std::string name = lower_ascii(std::string_view(head).substr(2, close - 2));
    if (!std::all_of(name.begin(), name.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        })) {
      return 0;
    }
    std::size_t cut = close + 1;
    if (cut < head.size() && (head[cut] == '+' || head[cut] == '-')) ++cut;
    while (cut < head.size() && (head[cut] == ' ' || head[cut] == '\t')) ++cut;
    // Drop the marker from the front of the runs.
    std::size_t index = 0;
    while (index < plain && cut >= m_runs[index].text.size()) {
      cut -= m_runs[index].text.size();
      m_runs[index].text.clear();
      ++index;
    }
    if (index < plain) m_runs[index].text.erase(0, cut);

    std::size_t title_end = 0;
    while (title_end < m_runs.size() && !is_line_break(m_runs[title_end])) ++title_end;
    quote.kind = BlockKind::kCallout;
    quote.callout = callout_kind(name);
    quote.text = runs_text(m_runs, 0, title_end);
    if (is_blank(quote.text.text)) {
      std::string title = name;
      title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
      quote.text = InlineText{std::move(title), {}};
    }
    if (title_end < m_runs.size() && m_runs[title_end].kind == Run::kText) {
      // A hard break ends the title: keep what follows it.
      std::string& text = m_runs[title_end].text;
      text.erase(0, text.find('\n') + 1);
      return title_end;
    }
    return std::min(title_end + 1, m_runs.size());
  }

  std::vector<Block> m_doc;
  std::vector<Block*> m_stack;  // open quotes, lists and items
  std::size_t m_flattened = 0;  // open containers beyond kMaxBlockNesting
  Leaf m_leaf = Leaf::kNone;
  bool m_implicit = false;
  std::vector<Run> m_runs;
  std::string m_verbatim;
  int m_level = 1;
  int m_bold = 0, m_italic = 0, m_code = 0, m_strike = 0, m_underline = 0;
  std::vector<std::string> m_links;
  int m_image_depth = 0;
  std::string m_image_source, m_image_title, m_image_alt;
  Block* m_table = nullptr;
  bool m_in_head = false;
  TableRow m_row;
};

}  // namespace

std::string decode_entity(std::string_view entity) {
  const std::string fallback(entity);
  if (entity.size() < 3 || entity.front() != '&' || entity.back() != ';') return fallback;
  std::string_view name = entity.substr(1, entity.size() - 2);
  std::string out;
  if (name.front() == '#') {
    name.remove_prefix(1);
    int base = 10;
    if (!name.empty() && (name.front() == 'x' || name.front() == 'X')) {
      base = 16;
      name.remove_prefix(1);
    }
    std::uint32_t code = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), code, base);
    if (name.empty() || end != name.data() + name.size()) return fallback;
    // A reference to NUL or past the last code point stands for U+FFFD.
    if (ec != std::errc() || code == 0) return std::string(kReplacement);
    append_utf8(out, static_cast<char32_t>(code));
    return out;
  }
  for (const NamedEntity& known : kNamedEntities) {
    if (known.name == name) {
      append_utf8(out, known.code);
      return out;
    }
  }
  return fallback;
}

Result<std::vector<Block>> parse_markdown_blocks(std::string_view markdown) {
  if (markdown.size() > std::numeric_limits<MD_SIZE>::max() / 2) {
    return error("the note is too large");
  }
  Builder builder;
  MD_PARSER parser{};
  parser.flags = static_cast<unsigned>(markdown_parser_flags());
  parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
    return static_cast<Builder*>(self)->enter_block(type, detail);
  };
  parser.leave_block = [](MD_BLOCKTYPE type, void*, void* self) {
    return static_cast<Builder*>(self)->leave_block(type);
  };
  parser.enter_span = [](MD_SPANTYPE type, void* detail, void* self) {
    return static_cast<Builder*>(self)->enter_span(type, detail);
  };
  parser.leave_span = [](MD_SPANTYPE type, void*, void* self) {
    return static_cast<Builder*>(self)->leave_span(type);
  };
  parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
    return static_cast<Builder*>(self)->text(type, std::string_view(text, size));
  };
  // md4c 0.4.8 reads a byte past the end of a text that ends inside a link
  // destination ("[](" as the last bytes); it never reads past a final line
  // feed, which changes no block.
  std::string text(markdown);
  if (!text.ends_with('\n')) text += '\n';
  if (std::optional<std::string> widened = widen_table_delimiters(text)) text = std::move(*widened);
  if (md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &builder) != 0) {
    return error("the Markdown parser ran out of memory");
  }
  return builder.take();
}

}  // namespace solvane::pdf
