// The save dialog program itself, driven with xdotool on a display of its own.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "tests/export/export_test_support.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

const std::string kDialog = std::string(SOLVANE_BINARY_DIR) + "/solvane-save-dialog";
const std::string kDriver = std::string(SOLVANE_SOURCE_DIR) + "/tests/export/dialog/drive_dialog.sh";

// Sets or removes an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

class SaveDialogProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kDialog)) << "build solvane-save-dialog first";
    fs::create_directories(m_docs);
  }

  ChildOutput drive(const std::string& name, std::vector<std::string> steps) {
    std::vector<std::string> args = {"-a", "-s", "-screen 0 1280x800x24 -nolisten tcp", kDriver,
                                     kDialog, name};
    args.insert(args.end(), steps.begin(), steps.end());
    return testing::run_or_fail("/usr/bin/xvfb-run", args);
  }

  testing::TempHome m_home;
  ScopedEnv m_no_user_dirs{"XDG_CONFIG_HOME", nullptr};
  // No accessibility bus or settings daemon is started for the dialog.
  ScopedEnv m_no_at_bridge{"NO_AT_BRIDGE", "1"};
  ScopedEnv m_settings_in_memory{"GSETTINGS_BACKEND", "memory"};
  fs::path m_docs = m_home.home() / "Documents";
};

TEST_F(SaveDialogProgram, PrintsThePickedPathAndFilter) {
  struct Case {
    std::vector<std::string> steps;
    std::string out;
  };
  const Case cases[] = {
      {{"wait:Export Note", "key:Return"}, "/Bob's list.pdf|1"},
      {{"wait:Export Note", "key:ctrl+a", "type:notes.txt", "key:Return"}, "/notes.txt|1"},
      {{"wait:Export Note", "key:ctrl+a", "type:report", "key:Return"}, "/report.pdf|1"},
  };
  for (const Case& c : cases) {
    const ChildOutput out = drive("Bob's list.pdf", c.steps);
    EXPECT_EQ(out.exit_code, 0) << out.err;
    EXPECT_EQ(out.out, m_docs.string() + c.out);
  }
}

// The wheel over the filter list steps through the filters.
TEST_F(SaveDialogProgram, ThePickedFilterGivesTheNameItsExtensionUntilTheUserTypesOne) {
  const auto filters = [](int steps) { return "wheel:110,90," + std::to_string(steps); };
  struct Case {
    std::vector<std::string> steps;
    std::string out;
  };
  const Case cases[] = {
      {{"wait:Export Note", filters(2), "key:Return"}, "/Title.docx|3"},
      {{"wait:Export Note", filters(1), "key:Return"}, "/Title.txt|2"},
      {{"wait:Export Note", filters(2), filters(-2), "key:Return"}, "/Title.pdf|1"},
      // An extension the user typed stays, and decides the format.
      {{"wait:Export Note", "key:ctrl+a", "type:plan.txt", filters(2), "key:Return"}, "/plan.txt|3"},
      // A name without one gets the picked filter's when it is saved.
      {{"wait:Export Note", "key:ctrl+a", "type:plan", filters(2), "key:Return"}, "/plan.docx|3"},
  };
  for (const Case& c : cases) {
    const ChildOutput out = drive("Title.pdf", c.steps);
    EXPECT_EQ(out.exit_code, 0) << out.err;
    EXPECT_EQ(out.out, m_docs.string() + c.out) << c.steps.size();
  }
}

TEST_F(SaveDialogProgram, EscapePrintsNothing) {
  const ChildOutput out = drive("note.pdf", {"wait:Export Note", "key:Escape"});
  EXPECT_EQ(out.exit_code, 0) << out.err;
  EXPECT_EQ(out.out, "");
}

// "notes.md" with the PDF filter is written as notes.pdf, so replacing
// notes.pdf is what the dialog must confirm.
TEST_F(SaveDialogProgram, AsksBeforeReplacingTheForcedName) {
  testing::write_file(m_docs / "notes.pdf", "old");
  const std::vector<std::string> type_name = {"wait:Export Note", "key:ctrl+a", "type:notes.md",
                                              "key:Return", "wait:Replace File"};

  auto replace = type_name;
  replace.push_back("key:Return");
  ChildOutput out = drive("x.pdf", replace);
  EXPECT_EQ(out.exit_code, 0) << out.err;
  EXPECT_EQ(out.out, (m_docs / "notes.pdf").string() + "|1");

  auto decline = type_name;
  decline.insert(decline.end(), {"key:Escape", "wait:Export Note", "key:Escape"});
  out = drive("x.pdf", decline);
  EXPECT_EQ(out.exit_code, 0) << out.err;
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(testing::read_file(m_docs / "notes.pdf"), "old");
}

TEST_F(SaveDialogProgram, FailuresExitWithTwo) {
  ChildOutput out = testing::run_or_fail(kDialog, {});
  EXPECT_EQ(out.exit_code, 2);
  EXPECT_NE(out.err, "");

  ScopedEnv no_x("DISPLAY", nullptr);
  ScopedEnv no_wayland("WAYLAND_DISPLAY", nullptr);
  out = testing::run_or_fail(kDialog, {"note.pdf"});
  EXPECT_EQ(out.exit_code, 2);
  EXPECT_EQ(out.out, "");
  EXPECT_NE(out.err, "");
}

}  // namespace
}  // namespace solvane
