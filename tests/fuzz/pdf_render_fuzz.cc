// The whole PDF renderer on any note body: a PDF or the render error text.
#include <string>

#include "export/pdf/pdf_renderer.h"
#include "tests/fuzz/fuzz_input.h"

using namespace solvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto pdf = render_pdf_bytes("Fuzz", fuzz::as_text(data, size));
  fuzz::require(pdf.ok() ? pdf->starts_with("%PDF-") : pdf.error().starts_with("Could not render PDF: "),
                "a PDF or the render error");
  return 0;
}
