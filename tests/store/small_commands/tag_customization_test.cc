#include <gtest/gtest.h>

#include <cstdlib>

#include "store/store_commands.h"
#include "store/store_errors.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

fs::path customization_file(const TempHome& home) {
  return home.notes() / ".solvane" / "tag-customization.json";
}

TEST(TagCustomization, ReadsEmptyObjectUntilWrittenThenExactText) {
  TempHome home;
  EXPECT_EQ(read_tag_customization().value(), "{}");  // no notes folder yet
  fs::create_directories(home.notes());
  EXPECT_EQ(read_tag_customization().value(), "{}");  // no metadata folder yet

  const std::string texts[] = {
      "{\"work/projects\":\"briefcase\"}",
      "not json at all",
      "",
      "{\"caf\xc3\xa9\":\"\xe2\x98\x95\"}\r\n\r\n",
      std::string("{\"a\":1}\0trailing", 16),
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(write_tag_customization(text).ok());
    EXPECT_TRUE(fs::is_directory(home.notes() / ".solvane"));
    EXPECT_EQ(testing::read_file(customization_file(home)), text);
    EXPECT_EQ(read_tag_customization().value(), text);
  }
}

TEST(TagCustomization, ReadFailuresOtherThanAMissingFileAreErrors) {
  TempHome home;
  // A file where the metadata folder belongs: the file cannot exist, so "{}".
  testing::write_file(home.notes() / ".solvane", "x");
  EXPECT_EQ(read_tag_customization().value(), "{}");
  fs::remove(home.notes() / ".solvane");

  testing::write_file(customization_file(home), "{\"tag\":\"\xff\xfe\"}");
  EXPECT_EQ(read_tag_customization().error(),
            error_text(kReadTagCustomizationFailed, os_error_text(EILSEQ)));

  fs::remove(customization_file(home));
  fs::create_directories(customization_file(home));
  EXPECT_EQ(read_tag_customization().error(),
            error_text(kReadTagCustomizationFailed, os_error_text(EISDIR)));
}

TEST(TagCustomization, FailedWritesKeepTheFormerText) {
  TempHome home;
  testing::write_file(home.notes() / ".solvane", "a file, not a folder");
  Status blocked = write_tag_customization("{}");
  ASSERT_FALSE(blocked.ok());
  EXPECT_TRUE(blocked.error().starts_with("Could not create metadata folder: ")) << blocked.error();
  fs::remove(home.notes() / ".solvane");

  ASSERT_TRUE(write_tag_customization("{\"kept\":true}").ok());
  Status failed = [] {
    testing::FileSizeLimit limit(4);
    return write_tag_customization("{\"lost\":true}");
  }();
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().starts_with("Could not write tag customization: ")) << failed.error();
  EXPECT_EQ(read_tag_customization().value(), "{\"kept\":true}");
}

TEST(SmallCommands, AnswerTheHomeErrorWithoutAHome) {
  TempHome home;
  unsetenv("HOME");
  const char* profile = std::getenv("USERPROFILE");
  std::string saved = profile ? profile : "";
  unsetenv("USERPROFILE");

  EXPECT_EQ(read_tag_customization().error(), kNoHomeFolder);
  EXPECT_EQ(write_tag_customization("{}").error(), kNoHomeFolder);
  EXPECT_EQ(note_stats("a").error(), kNoHomeFolder);
  EXPECT_EQ(show_note_in_file_manager("a").error(), kNoHomeFolder);
  if (profile) setenv("USERPROFILE", saved.c_str(), 1);
}

}  // namespace
}  // namespace solvane
