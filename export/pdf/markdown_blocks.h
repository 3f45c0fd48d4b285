// A note body parsed into the blocks that the PDF layout places.
//
// md4c parses the GitHub dialect; on top of it come "==" highlight pairs,
// "<u>"/"</u>" underline tags (any case), and callouts: a block quote whose
// first line is "[!kind]" with an optional title after it.
//
// Thread-safe: pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/result.h"

namespace solvane::pdf {

// Inline style flags of a stretch of text.
enum InlineStyle : std::uint8_t {
  kBold = 1 << 0,
  kItalic = 1 << 1,
  kCode = 1 << 2,
  kStrike = 1 << 3,
  kUnderline = 1 << 4,
  kLink = 1 << 5,
  kHighlight = 1 << 6,
};

// One styled stretch [start, end) of bytes of an InlineText.
struct StyleSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  std::uint8_t style = 0;
  std::string href;  // kLink only
};

// Text of a paragraph, heading, cell or caption, with its styled stretches
// (unstyled text has no span). Hard breaks are "\n".
struct InlineText {
  std::string text;
  std::vector<StyleSpan> spans;
};

enum class BlockKind {
  kParagraph,
  kHeading,
  kCode,
  kQuote,
  kCallout,
  kList,
  kItem,
  kTable,
  kImage,
  kRule,
};

enum class CalloutKind { kNote, kInfo, kTip, kWarning, kDanger, kGeneric };
enum class TaskMark { kNone, kOpen, kDone };
enum class CellAlign { kDefault, kLeft, kCenter, kRight };

struct TableRow {
  bool header = false;
  std::vector<InlineText> cells;  // always as many as the table's columns
};

struct Block {
  BlockKind kind = BlockKind::kParagraph;
  // kParagraph, kHeading, kCode (plain text, no final line feed), kImage
  // (the caption), kCallout (the title line).
  InlineText text;
  int level = 0;                // kHeading: 1-6
  std::vector<Block> children;  // kQuote, kCallout, kList (items), kItem
  bool ordered = false;         // kList
  bool tight = true;            // kList
  unsigned start = 1;           // kList, ordered
  TaskMark task = TaskMark::kNone;  // kItem
  CalloutKind callout = CalloutKind::kGeneric;
  std::vector<CellAlign> aligns;  // kTable, one per column
  std::vector<TableRow> rows;     // kTable
  std::string source;             // kImage: the image address as written
};

// Quotes, lists and items nest at most this deep (an item of a list at the
// limit one deeper); deeper ones are flattened into the deepest open one,
// keeping their text. Bounds the recursion of everything that walks blocks.
inline constexpr std::size_t kMaxBlockNesting = 32;

// The blocks of `markdown`. Raw HTML blocks become plain paragraphs, and
// containers nested beyond kMaxBlockNesting are flattened, so no text is
// dropped. Fails only when the parser runs out of memory or the text
// is larger than it can take.
Result<std::vector<Block>> parse_markdown_blocks(std::string_view markdown);

// The UTF-8 text of an HTML character reference such as "&amp;" or "&#x41;";
// the reference itself when it is unknown. Bad code points give U+FFFD.
std::string decode_entity(std::string_view entity);

}  // namespace solvane::pdf
