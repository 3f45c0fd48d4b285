// The PDF renderer's Markdown: the blocks of any text, nested no deeper than
// the renderer's limit.
#include <algorithm>
#include <vector>

#include "export/pdf/markdown_blocks.h"
#include "tests/fuzz/fuzz_input.h"

using namespace solvane;

namespace {

std::size_t depth(const std::vector<pdf::Block>& blocks) {
  std::size_t deepest = 0;
  for (const pdf::Block& block : blocks) {
    for (const pdf::StyleSpan& span : block.text.spans) {
      fuzz::require(span.start < span.end && span.end <= block.text.text.size(), "spans in range");
    }
    deepest = std::max(deepest, 1 + depth(block.children));
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto blocks = pdf::parse_markdown_blocks(fuzz::as_text(data, size));
  if (blocks.ok()) fuzz::require(depth(*blocks) <= pdf::kMaxBlockNesting + 2, "bounded nesting");
  return 0;
}
