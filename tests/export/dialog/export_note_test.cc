#include <gtest/gtest.h>

#include "export/dialog/text_export.h"
#include "export/export_commands.h"
#include "tests/export/export_test_support.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;
using testing::FakeDialog;

class ExportNote : public ::testing::Test {
 protected:
  ExportNote() : m_dialog(make_folder("dialog")), m_out(make_folder("out")) {}

  fs::path make_folder(const char* name) {
    fs::create_directories(m_home.home() / name);
    return m_home.home() / name;
  }
  // Entries of the output folder, sorted.
  std::vector<std::string> out_entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_out)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempHome m_home;
  FakeDialog m_dialog;
  fs::path m_out;
};

TEST(PlainTextExport, TrailingWhiteSpaceAndBlankBodies) {
  struct Case {
    std::string_view body;
    std::string_view text;
  };
  const Case cases[] = {
      {"a\r\nb  \r\n\r\n", "a\r\nb\n"},
      {"  \n\n \t\u00a0", ""},
      {"", ""},
      {"\n\n  indented\n\nlast\u3000", "\n\n  indented\n\nlast\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_text_export(c.body), c.text) << c.body;
}

TEST_F(ExportNote, DefaultFileName) {
  struct Case {
    std::string id, content, name;
  };
  const Case cases[] = {
      {"n1", "# Bob's list\nmore", "Bob's list.pdf"},
      {"n1", "---\nid: n1\n---\n\nPlan: a/b?\n", "Plan ab.pdf"},
      {"my:id", "???\nrest", "myid.pdf"},
      {"my id", "", "my id.pdf"},
      {"n1", "\nfirst line blank", "n1.pdf"},
  };
  for (const Case& c : cases) {
    m_dialog.answer("", "", 0);
    auto result = export_note(c.id, c.content);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_FALSE(result->exported);
    EXPECT_EQ(m_dialog.argument(), c.name) << c.content;
  }
}

TEST_F(ExportNote, InvalidIdFailsBeforeTheDialog) {
  for (const char* id : {"", " . ", "???", "/:"}) {
    auto result = export_note(id, "text");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Invalid note id");
    EXPECT_EQ(m_dialog.argument(), std::nullopt);
  }
}

TEST_F(ExportNote, BytesOfEachFormat) {
  m_dialog.answer((m_out / "plain|2").string(), "", 0);
  auto text = export_note("n", "---\nid: n\n---\na\r\nb  \r\n\r\n");
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(testing::read_file(m_out / "plain.txt"), "a\r\nb\n");

  m_dialog.answer((m_out / "blank.txt").string(), "", 0);
  ASSERT_TRUE(export_note("n", "---\nid: n\n---\n \n\n").ok());
  EXPECT_TRUE(fs::exists(m_out / "blank.txt"));
  EXPECT_EQ(fs::file_size(m_out / "blank.txt"), 0u);

  m_dialog.answer((m_out / "doc|3").string(), "", 0);
  ASSERT_TRUE(export_note("n", "---\nid: n\n---\n# Head\n").ok());
  const std::string docx = testing::read_file(m_out / "doc.docx");
  EXPECT_NE(testing::entry_data(docx, "word/document.xml").find(">Head</w:t>"), std::string::npos);
}

TEST_F(ExportNote, ReplacesAnExistingFileKeepingItsMode) {
  testing::write_file(m_out / "kept.txt", "old text that is longer than the new one");
  fs::permissions(m_out / "kept.txt", fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read);
  fs::create_symlink(m_out / "kept.txt", m_out / "link.txt");

  m_dialog.answer((m_out / "link.txt").string(), "", 0);
  auto result = export_note("n", "new");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->path, (m_out / "link.txt").string());
  EXPECT_TRUE(fs::is_symlink(m_out / "link.txt"));
  EXPECT_EQ(testing::read_file(m_out / "kept.txt"), "new\n");
  EXPECT_EQ(fs::status(m_out / "kept.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(out_entries(), (std::vector<std::string>{"kept.txt", "link.txt"}));
}

TEST_F(ExportNote, FailedWritesNameTheFormatAndLeaveNothingBehind) {
  fs::create_directories(m_out / "taken.txt");
  fs::create_directories(m_out / "taken.docx");
  struct Case {
    std::string answer, error;
  };
  const Case cases[] = {
      {(m_out / "taken.txt").string(), "Could not export text: Is a directory"},
      {(m_out / "taken|3").string(), "Could not export Word document: Is a directory"},
      {(m_out / "missing/x.txt").string(), "Could not export text: No such file or directory"},
  };
  for (const Case& c : cases) {
    m_dialog.answer(c.answer, "", 0);
    auto result = export_note("n", "body");
    ASSERT_FALSE(result.ok()) << c.answer;
    EXPECT_EQ(result.error(), c.error);
  }
  EXPECT_EQ(out_entries(), (std::vector<std::string>{"taken.docx", "taken.txt"}));
  EXPECT_TRUE(fs::is_empty(m_out / "taken.txt"));
}

}  // namespace
}  // namespace solvane
