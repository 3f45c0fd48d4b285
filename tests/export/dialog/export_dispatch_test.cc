// export_note end to end: the page command through solvane-invoke and the
// dispatcher, with a stand-in dialog program.
#include <gtest/gtest.h>

#include "tests/export/export_test_support.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

const std::string kInvoke = std::string(SOLVANE_BINARY_DIR) + "/solvane-invoke";

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class ExportDispatch : public ::testing::Test {
 protected:
  ExportDispatch() {
    fs::create_directories(m_home.home() / "dialog");
    fs::create_directories(m_out);
    m_dialog.emplace(m_home.home() / "dialog");
  }

  std::string invoke(const std::string& content) {
    ChildOutput out =
        testing::run_or_fail(kInvoke, {"export_note", R"({"id":"note-1","content":")" + content +
                                                          R"("})"});
    EXPECT_EQ(out.exit_code, 0) << out.err;
    return out.out;
  }

  testing::TempHome m_home;
  fs::path m_out = m_home.home() / "out";
  std::optional<testing::FakeDialog> m_dialog;
};

TEST_F(ExportDispatch, DialogOutcomes) {
  ASSERT_TRUE(fs::exists(kInvoke)) << "build solvane-invoke first";
  const std::string cancelled =
      R"({"ok":true,"value":{"exported":false,"path":null,"format":null}})"
      "\n";
  struct Case {
    std::string out, err;
    int code;
    std::string answer;   // {out} stands for the output folder
    std::string written;  // file expected in the output folder, if any
  };
  const Case cases[] = {
      {"{out}/summary.PDF|2", "", 0,
       R"({"ok":true,"value":{"exported":true,"path":"{out}/summary.PDF","format":"pdf"}})",
       "summary.PDF"},
      {"{out}/notes.md|3", "", 0,
       R"({"ok":true,"value":{"exported":true,"path":"{out}/notes.docx","format":"docx"}})",
       "notes.docx"},
      {"  {out}/report.final|2\r\n", "", 0,
       R"({"ok":true,"value":{"exported":true,"path":"{out}/report.txt","format":"txt"}})",
       "report.txt"},
      {"{out}/a|b.txt|1", "", 0,
       R"({"ok":true,"value":{"exported":true,"path":"{out}/a|b.txt","format":"txt"}})",
       "a|b.txt"},
      {"{out}/plain", "", 0,
       R"({"ok":true,"value":{"exported":true,"path":"{out}/plain.pdf","format":"pdf"}})",
       "plain.pdf"},
      {"", "", 0, cancelled, ""},
      {"{out}/x.txt|2", "", 1, cancelled, ""},
      {"", "Error: User Canceled", 3, cancelled, ""},
      {"", "dialog \xC4\xB0 uSeR CANCELED \xFF", 4, cancelled, ""},
      {"", "exit -128", 5, cancelled, ""},
      {"", "", 2, R"({"ok":false,"error":"Save dialog failed"})", ""},
      {"", " \n", 2, R"({"ok":false,"error":"Save dialog failed"})", ""},
      {"", "  no display\n", 2, R"({"ok":false,"error":"Save dialog failed: no display"})", ""},
      {"", "bad \xFF byte", 2, "{\"ok\":false,\"error\":\"Save dialog failed: bad \xEF\xBF\xBD byte\"}",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out + " / " + c.err + " / " + std::to_string(c.code));
    m_dialog->answer(replace_all(c.out, "{out}", m_out.string()), c.err, c.code);
    const std::string expected = replace_all(c.answer, "{out}", m_out.string());
    EXPECT_EQ(invoke("# Title\\nSome text"), expected.back() == '\n' ? expected : expected + "\n");
    if (c.written.empty()) {
      EXPECT_TRUE(fs::is_empty(m_out));
    } else {
      const std::string bytes = testing::read_file(m_out / c.written);
      const std::string_view magic = c.written.ends_with(".pdf") || c.written.ends_with(".PDF")
                                         ? "%PDF-"
                                         : c.written.ends_with(".docx") ? "PK\x03\x04"
                                                                         : "# Title\nSome text\n";
      EXPECT_TRUE(bytes.starts_with(magic)) << bytes.substr(0, 16);
      fs::remove(m_out / c.written);
    }
  }
}

TEST_F(ExportDispatch, MissingDialogProgram) {
  ASSERT_TRUE(fs::exists(kInvoke)) << "build solvane-invoke first";
  setenv("SOLVANE_SAVE_DIALOG", (m_home.home() / "no-such-dialog").c_str(), 1);
  EXPECT_EQ(invoke("text"),
            "{\"ok\":false,\"error\":\"Could not open save dialog: No such file or directory\"}\n");
}

}  // namespace
}  // namespace solvane
