#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "export/dialog/save_dialog.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

// The dialog program learns whether the window is dark, so that it follows
// the window's theme.
TEST(SaveDialogTheme, TheDialogLearnsTheWindowsScheme) {
  testing::TempHome home;
  const fs::path program = home.home() / "dialog";
  testing::write_file(program, "#!/bin/sh\nprintf '%s' \"$SOLVANE_SAVE_DIALOG_DARK\" > \"$(dirname \"$0\")/dark\"\n");
  fs::permissions(program, fs::perms::owner_all);
  setenv("SOLVANE_SAVE_DIALOG", program.c_str(), 1);
  for (const bool dark : {true, false}) {
    set_save_dialog_dark(dark);
    ASSERT_TRUE(run_save_dialog("Plans.pdf").ok());
    EXPECT_EQ(testing::read_file(home.home() / "dark"), dark ? "1" : "0");
  }
  unsetenv("SOLVANE_SAVE_DIALOG");
}

}  // namespace
}  // namespace solvane
