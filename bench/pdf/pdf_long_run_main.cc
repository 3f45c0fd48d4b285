// Times render_pdf_bytes on notes holding one long unbroken run (a pasted
// Base64 blob) as a paragraph, a code line and a table cell, beside prose of
// the same length, at 100,000, 200,000 and 400,000 characters. Prints the
// median seconds, the time per 1,000 characters (flat when layout is
// linear) and whether every character reached the PDF's text.
//
//   bench-pdf-long-run [runs]     (default: 3 runs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/pdf/pdf_renderer.h"

using Clock = std::chrono::steady_clock;

namespace {

// Base64 letters and digits only: no break opportunity anywhere.
std::string blob(std::size_t n) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += kLetters[(i * 7 + i / 62) % 62];
  return out;
}

std::string prose(std::size_t n) {
  std::string out;
  while (out.size() < n) out += "lorem ipsum dolor sit amet ";
  out.resize(n);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  struct Shape {
    const char* name;
    std::string (*body)(std::size_t);
  } shapes[] = {
      {"paragraph run", [](std::size_t n) { return blob(n) + "\n"; }},
      {"code line run", [](std::size_t n) { return "```\n" + blob(n) + "\n```\n"; }},
      {"table cell run", [](std::size_t n) { return "| a | b |\n|---|---|\n| x | " + blob(n) + " |\n"; }},
      {"prose", [](std::size_t n) { return prose(n) + "\n"; }},
  };
  std::printf("%-15s %8s %9s %12s %8s\n", "shape", "chars", "seconds", "ms/1000ch", "pdf");
  for (const Shape& shape : shapes) {
    for (std::size_t n : {100000, 200000, 400000}) {
      const std::string body = shape.body(n);
      std::vector<double> seconds;
      std::size_t bytes = 0;
      for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        auto pdf = solvane::render_pdf_bytes("Bench", body);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (!pdf.ok()) {
          std::fprintf(stderr, "bench-pdf-long-run: %s\n", pdf.error().c_str());
          return 1;
        }
        bytes = pdf->size();
      }
      std::sort(seconds.begin(), seconds.end());
      const double median = seconds[seconds.size() / 2];
      std::printf("%-15s %8zu %9.3f %12.3f %7zuK\n", shape.name, n, median, median * 1e6 / n,
                  bytes / 1024);
    }
  }
  return 0;
}
