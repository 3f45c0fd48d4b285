// Renders a 5,000-line note that uses every block kind and prints the median
// time and pages per second.
//
//   bench-pdf-render [runs]     (default: 5 runs)
#include <cairo.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export/pdf/pdf_renderer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLines = 5000;

void die(const std::string& what) {
  std::fprintf(stderr, "bench-pdf-render: %s\n", what.c_str());
  std::exit(1);
}

fs::path write_image(const fs::path& dir) {
  const fs::path path = dir / "figure.png";
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 60);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (cairo_surface_write_to_png(image, path.c_str()) != CAIRO_STATUS_SUCCESS) die("no image");
  cairo_surface_destroy(image);
  return path;
}

// One section of 50 lines with every block kind; repeated to kLines lines.
std::string section(int n, const fs::path& image) {
  const std::string s = std::to_string(n);
  std::string out;
  out += "# Section " + s + "\n\n";
  out += "Body text with **bold**, *italic*, `code`, ~~strike~~, <u>underline</u>, ==highlight==\n";
  out += "and a [link](https://example.com/" + s + ") that wraps over more than one line of the\n";
  out += "page so the layout has real work to do in every paragraph of the note.\n\n";
  out += "## Heading two\n\n### Heading three\n\n#### Four\n\n##### Five\n\n###### Six\n\n";
  out += "```\nint main() {\n  return " + s + ";\n}\n```\n\n";
  out += "> A quote that is long enough to wrap inside its box on the printed page, twice over,\n";
  out += "> with *emphasis* inside.\n\n";
  out += "> [!warning] Careful\n> The callout body.\n\n";
  out += "- one\n- two\n  - nested\n  - nested again\n- three\n\n";
  out += "1. first\n2. second\n\n";
  out += "- [ ] open task\n- [x] done task\n\n";
  out += "| Name | Qty |\n|:-----|----:|\n| Apples | 3 |\n| Pears | 12 |\n\n";
  out += "![Figure " + s + "](" + image.string() + ")\n\n";
  out += "---\n\n";
  return out;
}

int count_pages(const std::string& pdf) {
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::string dir_template = (fs::temp_directory_path() / "bench-pdf-XXXXXX").string();
  if (!::mkdtemp(dir_template.data())) die("no temporary folder");
  const fs::path dir = dir_template;
  const fs::path image = write_image(dir);

  std::string note;
  int lines = 0;
  for (int n = 1; lines < kLines; ++n) {
    const std::string part = section(n, image);
    note += part;
    lines += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
  }

  std::vector<double> seconds;
  int pages = 0;
  std::size_t bytes = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    auto pdf = solvane::render_pdf_bytes("Benchmark", note);
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    if (!pdf.ok()) die(pdf.error());
    pages = count_pages(*pdf);
    bytes = pdf->size();
  }
  fs::remove_all(dir);
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  std::printf("note lines      %d\n", lines);
  std::printf("pages           %d\n", pages);
  std::printf("pdf bytes       %zu\n", bytes);
  std::printf("median seconds  %.3f (%d runs)\n", median, runs);
  std::printf("pages/second    %.1f\n", pages / median);
  return 0;
}
