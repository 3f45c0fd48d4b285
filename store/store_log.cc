#include "store/store_log.h"

#include <cstdio>
#include <string>

namespace solvane {

void log_skipped_note(const std::filesystem::path& path, std::string_view cause) {
  const std::string line = "solvane: skipped note " + path.string() + ": " + std::string(cause) + "\n";
  // One write, so that lines from two threads never interleave.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace solvane
