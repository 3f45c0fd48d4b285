// The Word writer's inline and line rules on any body: every run of a line
// comes from the line's own characters, and the package is always built.
#include <string>

#include "export/docx/docx_writer.h"
#include "tests/fuzz/fuzz_input.h"

using namespace solvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  for (DocxBase base : {DocxBase::kNone, DocxBase::kBold, DocxBase::kItalic}) {
    std::size_t bytes = 0;
    const auto runs = parse_inline_runs(text, base);
    fuzz::require(!runs.empty(), "a line has a run");
    for (const DocxRun& run : runs) bytes += run.text.size();
    fuzz::require(bytes <= text.size(), "runs hold no more than the line");
  }
  const std::string package = build_docx(text, "Title");
  fuzz::require(package.starts_with("PK"), "a ZIP package");
  return 0;
}
