// Times build_docx on one long line of each pattern at 100, 200 and 300 KB
// and prints the median seconds and the time per KB: the inline rules are
// linear when the time per KB stays flat as the line grows.
//
//   bench-docx-lines [runs]     (default: 3 runs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/docx/docx_writer.h"

using Clock = std::chrono::steady_clock;

namespace {

std::string repeated(const std::string& piece, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += piece;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const char* patterns[] = {"[]", "[](x)", "[a](b)", "a`", "**", "plain words "};
  std::printf("%-14s %6s %10s %10s\n", "pattern", "KB", "seconds", "ms/KB");
  for (const char* pattern : patterns) {
    for (std::size_t kb : {100, 200, 300}) {
      const std::string line = repeated(pattern, kb * 1000);
      std::vector<double> seconds;
      std::size_t bytes = 0;
      for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        bytes = solvane::build_docx(line, "Bench").size();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      }
      std::sort(seconds.begin(), seconds.end());
      const double median = seconds[seconds.size() / 2];
      if (bytes == 0) return 1;
      std::printf("%-14s %6zu %10.4f %10.4f\n", pattern, kb, median, median * 1000 / kb);
    }
  }
  return 0;
}
