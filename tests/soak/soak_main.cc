// The soak tests' main: GoogleTest's flags, then `--rounds=N`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "tests/soak/soak_options.h"

namespace {
int g_rounds = 0;
}

namespace solvane::testing {
int soak_rounds(int short_run) { return g_rounds > 0 ? g_rounds : short_run; }
}  // namespace solvane::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--rounds=")) g_rounds = std::atoi(argv[i] + 9);
  }
  return RUN_ALL_TESTS();
}
