#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "export/export_commands.h"
#include "store/clock.h"
#include "tests/export/pdf/pdf_test_support.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

class PdfCommandsTest : public ::testing::Test {
 protected:
  PdfCommandsTest() : m_runtime("XDG_RUNTIME_DIR", (m_home.home() / "run").string()) {
    fs::create_directories(m_home.home() / "run");
  }
  ~PdfCommandsTest() override { set_clock_for_testing({}); }

  fs::path folder() const { return m_home.home() / "run" / "solvane"; }

  // A print program that keeps its arguments and exits with `code`.
  void fake_printer(int code) {
    const fs::path program = m_home.home() / "printer";
    testing::write_file(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/printed\"\n"
                                 "exit " + std::to_string(code) + "\n");
    fs::permissions(program, fs::perms::owner_all);
    m_printer.emplace("SOLVANE_PRINT_PROGRAM", program.string());
  }
  std::string printed() const { return testing::read_file(m_home.home() / "printed"); }

  testing::TempHome m_home;
  testing::ScopedEnv m_runtime;
  std::optional<testing::ScopedEnv> m_printer;
};

TEST_F(PdfCommandsTest, RenderNamesTheFileAfterTheTitle) {
  struct Case {
    const char* id;
    const char* content;
    const char* file;
    const char* text;  // of the rendered PDF
  };
  const Case cases[] = {
      {"n1", "---\nid: n1\ntags: [a]\n---\n# Plan\n\nSteps.\n", "Plan.pdf", "Plan\nSteps.\n\n\f"},
      {"n2", "Q&A: 'draft'\nbody\n", "Q&A 'draft'.pdf", "Q&A: 'draft' body\n\n\f"},
      {"my-id", "", "my-id.pdf", "my-id\n\n\f"},
      {"x:y", "# ???\n", "xy.pdf", "???\n\n\f"},
  };
  for (const Case& c : cases) {
    auto path = render_note_pdf(c.id, c.content);
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(*path, (folder() / c.file).string());
    EXPECT_EQ(testing::pdf_text(*path), c.text) << c.content;
  }
}

TEST_F(PdfCommandsTest, SameTitleReplacesTheSameFile) {
  auto first = render_note_pdf("a", "# Plan\n\nfirst version\n");
  auto second = render_note_pdf("b", "# Plan\n\nsecond version\n");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(testing::pdf_text(*second), "Plan\nsecond version\n\n\f");
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST_F(PdfCommandsTest, Failures) {
  fs::create_directories(folder() / "Blocked.pdf");
  set_clock_for_testing([] { return std::int64_t{1700000000000}; });
  fs::create_directories(folder() / "Blocked-1700000000000.pdf");
  fake_printer(0);

  struct Case {
    const char* id;
    const char* content;
    const char* render_error;
    const char* print_error;
  };
  const Case cases[] = {
      {"???", "# Fine\n", "Invalid note id", "Invalid note id"},
      {"", "# Fine\n", "Invalid note id", "Invalid note id"},
      {"b", "# Blocked\n", "Could not prepare note PDF: Is a directory",
       "Could not prepare note for print: Is a directory"},
  };
  for (const Case& c : cases) {
    auto rendered = render_note_pdf(c.id, c.content);
    ASSERT_FALSE(rendered.ok()) << c.id;
    EXPECT_EQ(rendered.error(), c.render_error);
    Status print = print_note_pdf(c.id, c.content);
    ASSERT_FALSE(print.ok()) << c.id;
    EXPECT_EQ(print.error(), c.print_error);
  }
  EXPECT_FALSE(fs::exists(m_home.home() / "printed"));  // nothing reached the printer
}

TEST_F(PdfCommandsTest, PrintHandsTheTimedFileToThePrintProgram) {
  fake_printer(0);
  set_clock_for_testing([] { return std::int64_t{1700000000123}; });
  ASSERT_TRUE(print_note_pdf("n", "# Plan\n\nprint me\n").ok());
  const fs::path file = folder() / "Plan-1700000000123.pdf";
  EXPECT_EQ(printed(), file.string() + "\n");
  EXPECT_EQ(testing::pdf_text(file), "Plan\nprint me\n\n\f");

  // Printing again leaves a file of its own; a clock before 1970 names 0.
  set_clock_for_testing([] { return std::int64_t{-5}; });
  ASSERT_TRUE(print_note_pdf("n", "# Plan\n").ok());
  EXPECT_EQ(printed(), (folder() / "Plan-0.pdf").string() + "\n");
  EXPECT_TRUE(fs::exists(file));

  // With the system clock the name carries 13 digits of milliseconds.
  set_clock_for_testing({});
  ASSERT_TRUE(print_note_pdf("n", "# Plan\n").ok());
  EXPECT_TRUE(std::regex_match(printed(), std::regex(".*/Plan-[0-9]{13}\\.pdf\n"))) << printed();
}

TEST_F(PdfCommandsTest, PrintProgramOutcomes) {
  fake_printer(1);
  Status refused = print_note_pdf("n", "# Plan\n");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Could not send note to the print flow");

  // What the print program says on its standard error is the reason.
  const fs::path noisy = m_home.home() / "noisy-printer";
  testing::write_file(noisy, "#!/bin/sh\necho 'lp: Error - No default destination.' >&2\nexit 1\n");
  fs::permissions(noisy, fs::perms::owner_all);
  m_printer.emplace("SOLVANE_PRINT_PROGRAM", noisy.string());
  EXPECT_EQ(print_note_pdf("n", "# Plan\n").error(),
            "Could not send note to the print flow: lp: Error - No default destination.");

  // A bare name is looked up on PATH.
  m_printer.emplace("SOLVANE_PRINT_PROGRAM", "true");
  EXPECT_TRUE(print_note_pdf("n", "# Plan\n").ok());

  m_printer.emplace("SOLVANE_PRINT_PROGRAM", (m_home.home() / "no-such-program").string());
  Status missing = print_note_pdf("n", "# Plan\n");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Could not open print dialog: No such file or directory");
}

}  // namespace
}  // namespace solvane
