#include "export/dialog/export_format.h"

#include <gtest/gtest.h>

namespace solvane {
namespace {

TEST(ExportFormat, PathExtension) {
  struct Case {
    std::string_view path;
    std::optional<std::string_view> extension;
  };
  const Case cases[] = {
      {"/home/u/notes.txt", "txt"}, {"x.tar.gz", "gz"},      {"/a.b/notes", std::nullopt},
      {".bashrc", std::nullopt},    {"/d/.bashrc", std::nullopt}, {"..pdf", "pdf"},
      {"notes.", ""},               {"plain", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(path_extension(c.path), c.extension) << c.path;
}

TEST(ExportFormat, ExtensionFirstThenFilter) {
  struct Case {
    std::string_view path;
    std::optional<std::string_view> filter;
    ExportFormat format;
  };
  const Case cases[] = {
      {"summary.PDF", "2", ExportFormat::kPdf},
      {"a.DocX", "1", ExportFormat::kDocx},
      {"a.TXT", std::nullopt, ExportFormat::kText},
      {"notes.md", "3", ExportFormat::kDocx},
      {"report.final", "2", ExportFormat::kText},
      {"report", " 2 ", ExportFormat::kText},
      {"report", "22", ExportFormat::kPdf},
      {"report", "", ExportFormat::kPdf},
      {"report", std::nullopt, ExportFormat::kPdf},
      {"/a.txt/report", "3", ExportFormat::kDocx},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_export_format(c.path, c.filter), c.format)
        << c.path << " | " << c.filter.value_or("(none)");
  }
}

TEST(ExportFormat, ForcedExtension) {
  struct Case {
    std::string_view path;
    ExportFormat format;
    std::string_view forced;
  };
  const Case cases[] = {
      {"/d/summary.PDF", ExportFormat::kPdf, "/d/summary.PDF"},
      {"/d/notes.md", ExportFormat::kDocx, "/d/notes.docx"},
      {"/d/report.final", ExportFormat::kText, "/d/report.txt"},
      {"/d/report", ExportFormat::kText, "/d/report.txt"},
      {"/d.v2/report", ExportFormat::kPdf, "/d.v2/report.pdf"},
      {"/d/.bashrc", ExportFormat::kPdf, "/d/.bashrc.pdf"},
      {"/d/notes.", ExportFormat::kText, "/d/notes.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(force_export_extension(c.path, c.format), c.forced);
}

TEST(ExportFormat, TheNameFollowsThePickedFilterUntilItsExtensionIsTheUsers) {
  struct Case {
    std::string_view name;
    std::string_view shown;  // the extension the dialog put in last
    ExportFormat format;
    std::optional<std::string> renamed;
  };
  const Case cases[] = {
      {"Title.pdf", "pdf", ExportFormat::kDocx, "Title.docx"},
      {"Title.pdf", "pdf", ExportFormat::kText, "Title.txt"},
      {"Title.docx", "docx", ExportFormat::kPdf, "Title.pdf"},
      {"Bob's list.pdf", "pdf", ExportFormat::kDocx, "Bob's list.docx"},
      {"v1.2 notes.pdf", "pdf", ExportFormat::kText, "v1.2 notes.txt"},
      {"notes.md", "pdf", ExportFormat::kDocx, std::nullopt},     // typed by the user
      {"notes.txt", "pdf", ExportFormat::kDocx, std::nullopt},    // typed by the user
      {"Title.PDF", "pdf", ExportFormat::kDocx, std::nullopt},    // typed by the user
      {"Title", "pdf", ExportFormat::kDocx, std::nullopt},        // extension removed
      {".pdf", "pdf", ExportFormat::kDocx, std::nullopt},         // a hidden name, no extension
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_for_filter(c.name, c.shown, c.format), c.renamed) << c.name << " " << c.shown;
  }
}

}  // namespace
}  // namespace solvane
