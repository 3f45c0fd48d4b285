#include "export/pdf/page_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "export/pdf/image_source.h"
#include "export/pdf/page_style.h"

namespace solvane::pdf {
namespace {

namespace st = style;

constexpr double kScale = PANGO_SCALE;
constexpr double kContentTop = st::kMargin;
constexpr double kContentBottom = st::kPageHeight - st::kMargin;
constexpr double kEpsilon = 1e-6;
// Deep nesting stops indenting once the text would get narrower than this.
constexpr double kMinTextWidth = 72.0;
// ... and stops padding boxes above and below beyond this much in all.
constexpr double kMaxStackedPadding = (kContentBottom - kContentTop) / 4;
// Pango wraps a run without break opportunities in time quadratic in its
// length, so text holding a run longer than kLongRun bytes is laid out in
// windows of about kWindow bytes (each many lines long).
constexpr std::size_t kLongRun = 1024;
constexpr std::size_t kWindow = 2048;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb rgb(std::uint32_t hex) {
  return Rgb{((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

using LayoutPtr = std::shared_ptr<PangoLayout>;
using LinePtr = std::shared_ptr<PangoLayoutLine>;

// One drawing step of a page, in the order it is painted.
struct Op {
  enum Kind { kBox, kFill, kFrame, kText, kImage, kIcon, kLink } kind = kFill;
  double x = 0, y = 0, w = 0, h = 0;  // kText: x and baseline
  Rgb color;
  Rgb border;                 // kBox: left border
  double border_width = 0;    // kBox, kFrame
  LayoutPtr layout;           // kText keeps its layout alive
  LinePtr line;               // kText
  SurfacePtr image;           // kImage
  double scale = 1;           // kImage
  CalloutKind icon = CalloutKind::kGeneric;
  std::string uri;            // kLink
};

struct Page {
  std::vector<Op> ops;
};

struct BoxStyle {
  Rgb background;
  Rgb border;
  double border_width = 0;
  double pad[4] = {0, 0, 0, 0};  // top right bottom left
};

// A box (code, quote, callout) whose bottom is not known yet.
struct OpenBox {
  BoxStyle style;
  double left = 0, right = 0;
  std::size_t op = 0;  // its kBox on the current page
  double top = 0;
};

struct TextStyle {
  const char* family = st::kBodyFamily;
  double size = st::kBodySize;
  bool bold = false;
  bool italic = false;
  PangoAlignment align = PANGO_ALIGN_LEFT;
};

struct LineInfo {
  LayoutPtr layout;     // keeps `line` alive
  LinePtr line;
  double height = 0;    // logical height
  double ascent = 0;    // top of the logical box to the baseline
  double x_offset = 0;  // alignment offset
  int offset = 0;       // where the layout's text starts in the whole text
  int start = 0;        // byte range of the line in the whole text
  int length = 0;
};

struct Marker {
  std::string text;
  double right = 0;
  Rgb color;
};

std::string number_text(double value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

// Link targets that may become clickable in the PDF.
bool is_linkable(std::string_view uri) {
  for (std::string_view scheme : {"http://", "https://", "mailto:", "tel:"}) {
    if (uri.size() > scheme.size()) {
      bool same = true;
      for (std::size_t i = 0; i < scheme.size() && same; ++i) {
        same = std::tolower(static_cast<unsigned char>(uri[i])) == scheme[i];
      }
      if (same) return true;
    }
  }
  return false;
}

// A value inside a single-quoted cairo tag attribute.
std::string tag_quoted(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

class Layout {
 public:
  explicit Layout(PangoContext* context) : m_context(context) { m_pages.emplace_back(); }

  void blocks(const std::vector<Block>& blocks, bool tight) {
    for (const Block& block : blocks) this->block(block, tight);
  }

  std::vector<Page> finish() {
    flush_markers_alone();
    return std::move(m_pages);
  }

 private:
  void block(const Block& b, bool tight) {
    switch (b.kind) {
      case BlockKind::kParagraph:
        place_text(b.text, body_style(), m_left, m_right - m_left,
                   st::kBodySize * st::kLineHeight);
        m_space = tight ? 0 : st::kParagraphAfter;
        break;
      case BlockKind::kHeading: {
        const st::HeadingStyle& h = st::kHeadings[std::clamp(b.level, 1, 6) - 1];
        gap(h.before);
        TextStyle text = body_style();
        text.size = h.size;
        text.bold = true;
        if (b.level == 1) text.align = PANGO_ALIGN_CENTER;
        // Keeps a heading with the first line that follows it.
        reserve(h.size * st::kLineHeight + h.after + st::kBodySize * st::kLineHeight);
        place_text(b.text, text, m_left, m_right - m_left, h.size * st::kLineHeight);
        m_space = h.after;
        break;
      }
      case BlockKind::kCode: {
        gap(st::kCodeSpace);
        const double p = st::kCodePadding;
        open_box(BoxStyle{rgb(st::kCodeBackground), {}, 0, {p, p, p, p}});
        const Rgb saved = m_color;
        m_color = rgb(st::kCodeColor);
        TextStyle text;
        text.family = st::kCodeFamily;
        place_text(b.text, text, m_left, m_right - m_left, st::kBodySize * st::kLineHeight);
        m_color = saved;
        close_box();
        m_space = st::kCodeSpace;
        break;
      }
      case BlockKind::kQuote: {
        gap(st::kQuoteSpace);
        BoxStyle box{rgb(st::kQuoteBackground), rgb(st::kQuoteBorder), st::kQuoteBorderWidth, {}};
        std::copy(std::begin(st::kQuotePadding), std::end(st::kQuotePadding), box.pad);
        open_box(box);
        const Rgb saved_color = m_color;
        const bool saved_italic = m_italic;
        m_color = rgb(st::kQuoteColor);
        m_italic = true;
        blocks(b.children, false);
        m_color = saved_color;
        m_italic = saved_italic;
        close_box();
        m_space = st::kQuoteSpace;
        break;
      }
      case BlockKind::kCallout:
        callout(b);
        break;
      case BlockKind::kList:
        list(b);
        break;
      case BlockKind::kItem:
        blocks(b.children, tight);
        break;
      case BlockKind::kTable:
        table(b);
        break;
      case BlockKind::kImage:
        image(b);
        break;
      case BlockKind::kRule:
        gap(st::kRuleSpace);
        reserve(st::kRuleWidth);
        add_fill(m_left, m_y, m_right - m_left, st::kRuleWidth, rgb(st::kRuleColor));
        m_y += st::kRuleWidth;
        m_space = st::kRuleSpace;
        break;
    }
  }

  void callout(const Block& b) {
    const auto& colors = st::kCallouts[static_cast<int>(b.callout)];
    gap(st::kCalloutSpace);
    BoxStyle box{rgb(colors.background), rgb(colors.accent), st::kCalloutBorderWidth, {}};
    std::copy(std::begin(st::kCalloutPadding), std::end(st::kCalloutPadding), box.pad);
    open_box(box);
    const Rgb saved = m_color;
    m_color = rgb(st::kCalloutColor);
    TextStyle title = body_style();
    title.bold = true;
    const double indent = st::kCalloutIconSize + st::kCalloutIconGap;
    const auto first = place_text(b.text, title, m_left + indent, m_right - m_left - indent,
                                  st::kBodySize * st::kLineHeight);
    if (first) {
      Op icon{.kind = Op::kIcon,
              .x = m_left,
              .y = first->top + (first->height - st::kCalloutIconSize) / 2,
              .w = st::kCalloutIconSize,
              .h = st::kCalloutIconSize,
              .color = rgb(colors.accent),
              .icon = b.callout};
      m_pages[first->page].ops.push_back(std::move(icon));
    }
    m_space = st::kParagraphAfter;
    blocks(b.children, false);
    m_color = saved;
    close_box();
    m_space = st::kCalloutSpace;
  }

  void list(const Block& b) {
    unsigned number = b.start;
    bool first = true;
    for (const Block& item : b.children) {
      if (!first) gap(b.tight ? st::kTightItemSpace : st::kLooseItemSpace);
      first = false;
      std::string marker = "\xE2\x80\xA2";  // •
      if (item.task == TaskMark::kOpen) {
        marker = "[ ]";
      } else if (item.task == TaskMark::kDone) {
        marker = "[x]";
      } else if (b.ordered) {
        marker = std::to_string(number) + ".";
      }
      ++number;
      const double saved_left = m_left;
      m_left = std::max(m_left, std::min(m_left + st::kListIndent, m_right - kMinTextWidth));
      m_markers.push_back(Marker{std::move(marker), m_left - st::kMarkerGap, m_color});
      blocks(item.children, b.tight);
      flush_markers_alone();
      m_left = saved_left;
    }
    m_space = std::max(m_space, st::kListAfter);
  }

  void table(const Block& b) {
    const std::size_t columns = b.aligns.size();
    if (columns == 0 || b.rows.empty()) return;
    gap(st::kTableSpace);
    const double pad_x = st::kCellPadding[1] + st::kCellPadding[3];
    const double pad_y = st::kCellPadding[0] + st::kCellPadding[2];

    // Measure: natural width (no wrapping) and the widest word of each column.
    std::vector<std::vector<LayoutPtr>> cells(b.rows.size());
    std::vector<double> natural(columns, 0), minimum(columns, 0);
    for (std::size_t r = 0; r < b.rows.size(); ++r) {
      TextStyle text = body_style();
      text.bold = b.rows[r].header;
      for (std::size_t c = 0; c < columns; ++c) {
        LayoutPtr cell = make_layout(b.rows[r].cells[c], text, -1);
        natural[c] = std::max(natural[c], logical_width(cell.get()));
        pango_layout_set_wrap(cell.get(), PANGO_WRAP_WORD);
        pango_layout_set_width(cell.get(), 1);
        minimum[c] = std::max(minimum[c], logical_width(cell.get()));
        cells[r].push_back(std::move(cell));
      }
    }
    const double available = m_right - m_left;
    std::vector<double> widths(columns);
    double natural_sum = 0, minimum_sum = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      natural_sum += natural[c] + pad_x;
      minimum_sum += minimum[c] + pad_x;
    }
    for (std::size_t c = 0; c < columns; ++c) {
      if (natural_sum <= available) {
        widths[c] = natural[c] + pad_x;
      } else if (minimum_sum >= available) {
        widths[c] = (minimum[c] + pad_x) * available / minimum_sum;
      } else {
        const double stretch = natural_sum - minimum_sum;
        const double share = stretch > 0 ? (natural[c] - minimum[c]) / stretch : 0;
        widths[c] = minimum[c] + pad_x + share * (available - minimum_sum);
      }
    }

    // The lines of each cell of row r, and the height of the tallest cell.
    struct RowLines {
      std::vector<std::vector<LineInfo>> lines;
      double content = 0;
    };
    auto row_lines = [&](std::size_t r) {
      RowLines row{std::vector<std::vector<LineInfo>>(columns), 0};
      TextStyle text = body_style();
      text.bold = b.rows[r].header;
      for (std::size_t c = 0; c < columns; ++c) {
        switch (b.aligns[c]) {
          case CellAlign::kCenter: text.align = PANGO_ALIGN_CENTER; break;
          case CellAlign::kRight: text.align = PANGO_ALIGN_RIGHT; break;
          default: text.align = PANGO_ALIGN_LEFT; break;
        }
        row.lines[c] = wrapped_lines(b.rows[r].cells[c], text, std::max(1.0, widths[c] - pad_x),
                                     st::kBodySize * st::kLineHeight);
        double height = 0;
        for (const LineInfo& line : row.lines[c]) height += line_box(line);
        row.content = std::max(row.content, height);
      }
      return row;
    };
    auto first_line = [](const RowLines& row) {
      return row.lines[0].empty() ? 0 : line_box(row.lines[0][0]);
    };

    // A header row goes to the page where the first body row starts: it
    // takes the room of both, and that row then needs only its first line.
    std::optional<RowLines> ahead;
    for (std::size_t r = 0; r < b.rows.size(); ++r) {
      const bool after_header = ahead.has_value();
      RowLines row = after_header ? std::move(*ahead) : row_lines(r);
      ahead.reset();
      std::vector<std::vector<LineInfo>>& lines = row.lines;
      if (r > 0) m_y += st::kTableRowGap;
      const double capacity = limit() - kContentTop;
      double whole = row.content + pad_y;
      double least = first_line(row) + pad_y;
      if (b.rows[r].header && r + 1 < b.rows.size() && !b.rows[r + 1].header) {
        ahead = row_lines(r + 1);
        whole += st::kTableRowGap + ahead->content + pad_y;
        least += st::kTableRowGap + first_line(*ahead) + pad_y;
      }
      reserve(after_header ? least : std::min(whole, std::max(least, capacity)));

      std::vector<std::size_t> next(columns, 0);
      while (true) {
        const double top = m_y;
        const bool blank = at_blank();
        bool done = true;
        double bottom = top;
        double x = m_left;
        for (std::size_t c = 0; c < columns; ++c) {
          double y = top + st::kCellPadding[0];
          bool placed = false;
          while (next[c] < lines[c].size()) {
            const LineInfo& line = lines[c][next[c]];
            const double box = line_box(line);
            if (y + box + st::kCellPadding[2] > limit() + kEpsilon && !(blank && !placed)) break;
            emit_line(line, &b.rows[r].cells[c], x + st::kCellPadding[3], y, box);
            y += box;
            placed = true;
            ++next[c];
          }
          if (next[c] < lines[c].size()) done = false;
          bottom = std::max(bottom, y + st::kCellPadding[2]);
          x += widths[c];
        }
        if (!done) bottom = std::max(bottom, limit());
        x = m_left;
        for (std::size_t c = 0; c < columns; ++c) {
          m_pages.back().ops.push_back(Op{.kind = Op::kFrame,
                                          .x = x,
                                          .y = top,
                                          .w = widths[c],
                                          .h = bottom - top,
                                          .color = rgb(st::kTableBorder),
                                          .border_width = st::kTableBorderWidth});
          x += widths[c];
        }
        m_y = bottom;
        if (done) break;
        new_page();
      }
    }
    m_space = st::kTableSpace;
  }

  void image(const Block& b) {
    gap(st::kImageSpace);
    std::optional<Image> picture;
    if (auto path = local_image_path(b.source)) picture = load_image(*path);
    const double width = m_right - m_left;
    std::string caption_text = b.text.text;
    if (picture) {
      const double capacity = kContentBottom - kContentTop - 2 * st::kImageSpace;
      const double scale = std::min({1.0, width / picture->width, capacity / picture->height});
      const double w = picture->width * scale, h = picture->height * scale;
      // The caption's first line stays on the image's page.
      const double caption = caption_text.empty()
                                 ? 0
                                 : st::kCaptionBefore + st::kCaptionSize * st::kLineHeight;
      reserve(std::min(h + caption, capacity));
      m_pages.back().ops.push_back(Op{.kind = Op::kImage,
                                      .x = m_left + (width - w) / 2,
                                      .y = m_y,
                                      .w = picture->width * 1.0,
                                      .h = picture->height * 1.0,
                                      .image = picture->surface,
                                      .scale = scale});
      m_y += h;
      gap(st::kCaptionBefore);
    } else if (caption_text.empty()) {
      caption_text = b.source;  // an image that cannot be shown keeps its address
    }
    if (!caption_text.empty()) {
      TextStyle caption = body_style();
      caption.size = st::kCaptionSize;
      caption.italic = true;
      caption.align = PANGO_ALIGN_CENTER;
      InlineText text = picture || !b.text.text.empty() ? b.text : InlineText{caption_text, {}};
      place_text(text, caption, m_left, width, st::kCaptionSize * st::kLineHeight);
    }
    m_space = st::kImageSpace;
  }

  // --- text ---

  TextStyle body_style() const {
    TextStyle text;
    text.italic = m_italic;
    return text;
  }

  LayoutPtr make_layout(const InlineText& text, const TextStyle& style, double width) {
    LayoutPtr layout(pango_layout_new(m_context), g_object_unref);
    pango_layout_set_text(layout.get(), text.text.data(), static_cast<int>(text.text.size()));
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, style.family);
    pango_font_description_set_absolute_size(font, style.size * kScale);
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout.get(), width > 0 ? static_cast<int>(width * kScale) : -1);
    pango_layout_set_alignment(layout.get(), style.align);

    PangoAttrList* attributes = pango_attr_list_new();
    // A line broken inside a word (a long address, an unbroken run) shows
    // no hyphen that the text does not have.
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    auto add = [&](PangoAttribute* attribute, const StyleSpan& span) {
      attribute->start_index = static_cast<guint>(span.start);
      attribute->end_index = static_cast<guint>(span.end);
      pango_attr_list_insert(attributes, attribute);
    };
    const Rgb link = rgb(st::kLinkColor), mark = rgb(st::kHighlightColor);
    auto c16 = [](double v) { return static_cast<guint16>(std::lround(v * 65535)); };
    for (const StyleSpan& span : text.spans) {
      if (span.style & kBold) add(pango_attr_weight_new(PANGO_WEIGHT_BOLD), span);
      if (span.style & kItalic) add(pango_attr_style_new(PANGO_STYLE_ITALIC), span);
      if (span.style & kCode) add(pango_attr_family_new(st::kCodeFamily), span);
      if (span.style & kStrike) add(pango_attr_strikethrough_new(TRUE), span);
      if (span.style & (kUnderline | kLink)) {
        add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), span);
      }
      if (span.style & kLink) {
        add(pango_attr_foreground_new(c16(link.r), c16(link.g), c16(link.b)), span);
      }
      if (span.style & kHighlight) {
        add(pango_attr_background_new(c16(mark.r), c16(mark.g), c16(mark.b)), span);
      }
    }
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
    return layout;
  }

  static double logical_width(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return logical.width / kScale;
  }

  // The lines of `layout`, whose text starts at byte `offset` of the whole text.
  static std::vector<LineInfo> line_infos(const LayoutPtr& layout, double nominal, int offset = 0) {
    std::vector<LineInfo> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
      PangoRectangle logical, own;
      pango_layout_iter_get_line_extents(iter, nullptr, &logical);
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
      pango_layout_line_get_extents(line, nullptr, &own);
      LineInfo info;
      info.layout = layout;
      info.line = LinePtr(pango_layout_line_ref(line), pango_layout_line_unref);
      info.height = logical.height / kScale;
      info.ascent = (pango_layout_iter_get_baseline(iter) - logical.y) / kScale;
      info.x_offset = (logical.x - own.x) / kScale;
      info.offset = offset;
      info.start = offset + line->start_index;
      info.length = line->length;
      lines.push_back(std::move(info));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    for (LineInfo& info : lines) info.height = std::max(info.height, nominal);
    return lines;
  }

  static bool has_long_run(std::string_view text) {
    std::size_t run = 0;
    for (char c : text) {
      run = c == ' ' || c == '\t' || c == '\n' ? 0 : run + 1;
      if (run > kLongRun) return true;
    }
    return false;
  }

  // The lines of `text` wrapped at `width`. Text with a long run is laid out
  // window by window: every line of a window but its last (which the window's
  // end may have cut) is kept, and the next window starts where that last
  // line did. Pango breaks lines greedily, so the kept lines are the ones a
  // single layout would give.
  std::vector<LineInfo> wrapped_lines(const InlineText& text, const TextStyle& style, double width,
                                      double nominal) {
    if (text.text.size() <= kWindow || !has_long_run(text.text)) {
      return line_infos(make_layout(text, style, width), nominal);
    }
    std::vector<LineInfo> lines;
    std::size_t offset = 0;
    std::size_t first_span = 0;
    std::optional<PangoDirection> direction;
    while (offset < text.text.size()) {
      std::size_t end = std::min(text.text.size(), offset + kWindow);
      while (end < text.text.size() && (static_cast<unsigned char>(text.text[end]) & 0xC0) == 0x80) {
        ++end;  // never inside a character
      }
      InlineText window{text.text.substr(offset, end - offset), {}};
      while (first_span < text.spans.size() && text.spans[first_span].end <= offset) ++first_span;
      for (std::size_t i = first_span; i < text.spans.size() && text.spans[i].start < end; ++i) {
        StyleSpan span = text.spans[i];
        span.start = std::max(span.start, offset) - offset;
        span.end = std::min(span.end, end) - offset;
        window.spans.push_back(std::move(span));
      }
      LayoutPtr layout = make_layout(window, style, width);
      // Later windows keep the left-to-right direction the paragraph's start
      // gave it (without auto direction the context's, left to right, holds).
      if (direction == PANGO_DIRECTION_LTR) pango_layout_set_auto_dir(layout.get(), FALSE);
      std::vector<LineInfo> part = line_infos(layout, nominal, static_cast<int>(offset));
      if (!direction) direction = pango_layout_line_get_resolved_direction(part[0].line.get());
      std::size_t next = end;
      if (end < text.text.size() && part.size() > 1) {
        next = static_cast<std::size_t>(part.back().start);
        part.pop_back();
      }
      for (LineInfo& line : part) lines.push_back(std::move(line));
      offset = next;
    }
    return lines;
  }

  static double line_box(const LineInfo& line) { return line.height; }

  struct Placed {
    std::size_t page = 0;
    double top = 0;
    double height = 0;
  };

  // Places the lines of `text`, breaking pages between lines. Answers where
  // the first line went.
  std::optional<Placed> place_text(const InlineText& text, const TextStyle& style, double x,
                                   double width, double line_height) {
    const std::vector<LineInfo> lines = wrapped_lines(text, style, std::max(width, 1.0), line_height);
    std::optional<Placed> first;
    for (const LineInfo& line : lines) {
      const double box = line_box(line);
      reserve(box);
      if (!first) first = Placed{m_pages.size() - 1, m_y, box};
      emit_line(line, &text, x, m_y, box);
      m_y += box;
    }
    return first;
  }

  // Draws one line whose box starts at `top`: the logical box is centred in
  // the line box (half leading on both sides).
  void emit_line(const LineInfo& line, const InlineText* text, double x, double top, double box) {
    PangoRectangle own;
    pango_layout_line_get_extents(line.line.get(), nullptr, &own);
    const double logical = own.height / kScale;
    const double baseline = top + (box - logical) / 2 + (-own.y / kScale);
    m_pages.back().ops.push_back(Op{.kind = Op::kText,
                                    .x = x + line.x_offset,
                                    .y = baseline,
                                    .color = m_color,
                                    .layout = line.layout,
                                    .line = line.line});
    emit_markers(baseline);
    if (!text) return;
    // Spans are ordered and never overlap: start at the first one that ends
    // inside or after this line.
    const auto first = std::partition_point(
        text->spans.begin(), text->spans.end(),
        [&](const StyleSpan& span) { return static_cast<int>(span.end) <= line.start; });
    for (auto it = first; it != text->spans.end(); ++it) {
      const StyleSpan& span = *it;
      if (static_cast<int>(span.start) >= line.start + line.length) break;
      if (!(span.style & kLink) || !is_linkable(span.href)) continue;
      const int start = std::max<int>(static_cast<int>(span.start), line.start);
      const int end = std::min<int>(static_cast<int>(span.end), line.start + line.length);
      if (start >= end) continue;
      int* ranges = nullptr;
      int count = 0;
      pango_layout_line_get_x_ranges(line.line.get(), start - line.offset, end - line.offset,
                                     &ranges, &count);
      for (int i = 0; i < count; ++i) {
        const double left = x + ranges[2 * i] / kScale;
        const double right = x + ranges[2 * i + 1] / kScale;
        m_pages.back().ops.push_back(Op{.kind = Op::kLink,
                                        .x = left,
                                        .y = top,
                                        .w = right - left,
                                        .h = box,
                                        .uri = span.href});
      }
      g_free(ranges);
    }
  }

  void emit_markers(double baseline) {
    for (const Marker& marker : m_markers) {
      TextStyle text;
      LayoutPtr layout = make_layout(InlineText{marker.text, {}}, text, -1);
      PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
      m_pages.back().ops.push_back(
          Op{.kind = Op::kText,
             .x = marker.right - logical_width(layout.get()),
             .y = baseline,
             .color = marker.color,
             .layout = layout,
             .line = LinePtr(pango_layout_line_ref(line), pango_layout_line_unref)});
    }
    m_markers.clear();
  }

  // An item without any text line still shows its marker.
  void flush_markers_alone() {
    if (m_markers.empty()) return;
    const double box = st::kBodySize * st::kLineHeight;
    reserve(box);
    LayoutPtr layout = make_layout(InlineText{}, TextStyle{}, -1);
    const std::vector<LineInfo> lines = line_infos(layout, box);
    PangoRectangle own;
    pango_layout_line_get_extents(lines[0].line.get(), nullptr, &own);
    emit_markers(m_y + (box - own.height / kScale) / 2 - own.y / kScale);
    m_y += box;
  }

  // --- vertical flow ---

  void gap(double before) { m_space = std::max(m_space, before); }

  bool at_blank() const { return m_y <= m_blank_y + kEpsilon; }

  // Bottom of the room for content inside the open boxes.
  double limit() const {
    double bottom = kContentBottom;
    for (const OpenBox& box : m_boxes) bottom -= box.style.pad[2];
    return bottom;
  }

  // Makes room for `height` below the pending space, on a new page when it
  // does not fit here (unless nothing stands on this page yet).
  void reserve(double height) {
    double space = m_fresh ? 0 : m_space;
    if (m_y + space + height > limit() + kEpsilon && !at_blank()) {
      new_page();
      space = 0;
    }
    m_y += space;
    m_space = 0;
    m_fresh = false;
  }

  void add_fill(double x, double y, double w, double h, Rgb color) {
    m_pages.back().ops.push_back(Op{.kind = Op::kFill, .x = x, .y = y, .w = w, .h = h, .color = color});
  }

  void open_box(BoxStyle style) {
    // Nested boxes stop padding once their padding would crowd out the page.
    double stacked = style.pad[0] + style.pad[2];
    for (const OpenBox& box : m_boxes) stacked += box.style.pad[0] + box.style.pad[2];
    if (stacked > kMaxStackedPadding) style.pad[0] = style.pad[2] = 0;
    reserve(style.pad[0] + st::kBodySize * st::kLineHeight + style.pad[2]);
    const bool blank = at_blank();
    OpenBox box{style, m_left, m_right, push_box_op(style, m_left, m_right, m_y), m_y};
    m_boxes.push_back(box);
    if (m_right - m_left - style.border_width - style.pad[3] - style.pad[1] >= kMinTextWidth) {
      m_left += style.border_width + style.pad[3];
      m_right -= style.pad[1];
    }
    m_y += style.pad[0];
    if (blank) m_blank_y = m_y;
    m_fresh = true;
    m_space = 0;
  }

  std::size_t push_box_op(const BoxStyle& style, double left, double right, double top) {
    m_pages.back().ops.push_back(Op{.kind = Op::kBox,
                                    .x = left,
                                    .y = top,
                                    .w = right - left,
                                    .color = style.background,
                                    .border = style.border,
                                    .border_width = style.border_width});
    return m_pages.back().ops.size() - 1;
  }

  void close_box() {
    OpenBox box = m_boxes.back();
    m_boxes.pop_back();
    m_y += box.style.pad[2];
    m_pages.back().ops[box.op].h = m_y - box.top;
    m_left = box.left;
    m_right = box.right;
    m_space = 0;
    m_fresh = false;
  }

  void new_page() {
    double bottom = kContentBottom;
    for (OpenBox& box : m_boxes) {
      m_pages.back().ops[box.op].h = bottom - box.top;
      bottom -= box.style.pad[2];
    }
    m_pages.emplace_back();
    m_y = kContentTop;
    for (OpenBox& box : m_boxes) {
      box.op = push_box_op(box.style, box.left, box.right, m_y);
      box.top = m_y;
      m_y += box.style.pad[0];
    }
    m_blank_y = m_y;
    m_fresh = true;
    m_space = 0;
  }

  PangoContext* m_context;
  std::vector<Page> m_pages;
  std::vector<OpenBox> m_boxes;
  std::vector<Marker> m_markers;
  double m_left = st::kMargin;
  double m_right = st::kPageWidth - st::kMargin;
  double m_y = kContentTop;
  double m_blank_y = kContentTop;  // where this page's content starts
  double m_space = 0;              // collapsing space before the next block
  bool m_fresh = true;             // at a page or box top: no space before
  Rgb m_color = rgb(st::kBodyColor);
  bool m_italic = false;
};

void set_color(cairo_t* cr, const Rgb& color) { cairo_set_source_rgb(cr, color.r, color.g, color.b); }

void paint_icon(cairo_t* cr, const Op& op) {
  const double s = op.w, cx = op.x + s / 2, cy = op.y + s / 2;
  set_color(cr, op.color);
  if (op.icon == CalloutKind::kWarning) {
    cairo_move_to(cr, cx, op.y);
    cairo_line_to(cr, op.x + s, op.y + s);
    cairo_line_to(cr, op.x, op.y + s);
    cairo_close_path(cr);
  } else {
    cairo_arc(cr, cx, cy, s / 2, 0, 2 * M_PI);
  }
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, s * 0.14);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch (op.icon) {
    case CalloutKind::kInfo:  // "i"
      cairo_move_to(cr, cx, cy - s * 0.05);
      cairo_line_to(cr, cx, cy + s * 0.25);
      cairo_stroke(cr);
      cairo_arc(cr, cx, cy - s * 0.24, s * 0.08, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    case CalloutKind::kNote:  // a pen stroke
      cairo_move_to(cr, cx - s * 0.2, cy + s * 0.2);
      cairo_line_to(cr, cx + s * 0.2, cy - s * 0.2);
      cairo_stroke(cr);
      break;
    case CalloutKind::kTip:  // a check mark
      cairo_move_to(cr, cx - s * 0.22, cy);
      cairo_line_to(cr, cx - s * 0.05, cy + s * 0.17);
      cairo_line_to(cr, cx + s * 0.23, cy - s * 0.17);
      cairo_stroke(cr);
      break;
    case CalloutKind::kWarning:
    case CalloutKind::kDanger: {  // "!"
      const double mid = op.icon == CalloutKind::kWarning ? cy + s * 0.1 : cy;
      cairo_move_to(cr, cx, mid - s * 0.22);
      cairo_line_to(cr, cx, mid + s * 0.05);
      cairo_stroke(cr);
      cairo_arc(cr, cx, mid + s * 0.22, s * 0.07, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    }
    case CalloutKind::kGeneric:
      break;
  }
}

void paint_op(cairo_t* cr, const Op& op) {
  switch (op.kind) {
    case Op::kBox:
      set_color(cr, op.color);
      cairo_rectangle(cr, op.x, op.y, op.w, op.h);
      cairo_fill(cr);
      if (op.border_width > 0) {
        set_color(cr, op.border);
        cairo_rectangle(cr, op.x, op.y, op.border_width, op.h);
        cairo_fill(cr);
      }
      break;
    case Op::kFill:
      set_color(cr, op.color);
      cairo_rectangle(cr, op.x, op.y, op.w, op.h);
      cairo_fill(cr);
      break;
    case Op::kFrame:
      set_color(cr, op.color);
      cairo_set_line_width(cr, op.border_width);
      cairo_rectangle(cr, op.x, op.y, op.w, op.h);
      cairo_stroke(cr);
      break;
    case Op::kText:
      set_color(cr, op.color);
      cairo_move_to(cr, op.x, op.y);
      pango_cairo_show_layout_line(cr, op.line.get());
      break;
    case Op::kImage:
      cairo_save(cr);
      cairo_translate(cr, op.x, op.y);
      cairo_scale(cr, op.scale, op.scale);
      cairo_set_source_surface(cr, op.image.get(), 0, 0);
      cairo_rectangle(cr, 0, 0, op.w, op.h);
      cairo_fill(cr);
      cairo_restore(cr);
      break;
    case Op::kIcon:
      paint_icon(cr, op);
      break;
    case Op::kLink: {
      const std::string attributes = "uri='" + tag_quoted(op.uri) + "' rect=[" +
                                     number_text(op.x) + " " + number_text(op.y) + " " +
                                     number_text(op.w) + " " + number_text(op.h) + "]";
      cairo_tag_begin(cr, CAIRO_TAG_LINK, attributes.c_str());
      cairo_tag_end(cr, CAIRO_TAG_LINK);
      break;
    }
  }
}

}  // namespace

Result<int> paint_blocks(cairo_t* cr, PangoContext* context, const std::vector<Block>& blocks) {
  Layout layout(context);
  layout.blocks(blocks, false);
  const std::vector<Page> pages = layout.finish();
  // Cairo files each link under a structure element, and writes those only
  // inside a structure tree: without one, the link's element is referenced
  // but never written and the cross-reference table is broken. One
  // document element around every page gives the tree its root.
  const bool links = std::any_of(pages.begin(), pages.end(), [](const Page& page) {
    return std::any_of(page.ops.begin(), page.ops.end(), [](const Op& op) { return op.kind == Op::kLink; });
  });
  if (links) cairo_tag_begin(cr, "Document", "");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    for (const Op& op : pages[i].ops) paint_op(cr, op);
    if (links && i + 1 == pages.size()) cairo_tag_end(cr, "Document");
    cairo_show_page(cr);
  }
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    return error(cairo_status_to_string(cairo_status(cr)));
  }
  return static_cast<int>(pages.size());
}

}  // namespace solvane::pdf
