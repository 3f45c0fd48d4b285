// The store's folders form layers: a file includes only headers of its own
// folder or of a folder below it, and nothing outside the store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace solvane {
namespace {

namespace fs = std::filesystem;

// Folders of one rank may not include each other.
const std::map<std::string, int> kRanks = {
    {"store", 0},           {"store/layout", 1},   {"store/note", 2},
    {"store/versions", 3},  {"store/watch", 3},    {"store/lifecycle", 4},
};

std::vector<std::string> project_includes(const fs::path& file) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, kInclude)) out.push_back(m[1]);
  }
  return out;
}

TEST(StoreLayeringTest, EveryIncludeLooksDown) {
  const fs::path root(SOLVANE_SOURCE_DIR);
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "store")) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cc")) continue;
    ++files;
    const std::string from = fs::relative(entry.path().parent_path(), root).generic_string();
    const auto from_rank = kRanks.find(from);
    if (from_rank == kRanks.end()) {
      faults.push_back(from + " has no layer in kRanks");
      continue;
    }
    for (const std::string& header : project_includes(entry.path())) {
      const std::string to = fs::path(header).parent_path().generic_string();
      const auto to_rank = kRanks.find(to);
      const std::string edge = fs::relative(entry.path(), root).generic_string() + " -> " + header;
      if (to_rank == kRanks.end()) {
        faults.push_back(edge + " (outside the store's layers)");
      } else if (to != from && to_rank->second >= from_rank->second) {
        faults.push_back(edge + " (not below " + from + ")");
      }
    }
  }
  ASSERT_GT(files, 0) << "no store sources under " << root;
  std::string report;
  for (const auto& fault : faults) report += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << "upward or outside includes:" << report;
}

}  // namespace
}  // namespace solvane
