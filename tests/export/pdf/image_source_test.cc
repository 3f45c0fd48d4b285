#include "export/pdf/image_source.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace solvane::pdf {
namespace {

TEST(LocalImagePathTest, LocalFilesOnly) {
  testing::TempHome home;
  const std::filesystem::path notes = home.notes();
  struct Case {
    const char* source;
    std::optional<std::filesystem::path> path;
  };
  const Case cases[] = {
      {"/pics/a.png", "/pics/a.png"},
      {"/pics/a%20b.png", "/pics/a b.png"},
      {"/pics/a.png?x=1#frag", "/pics/a.png"},
      {"file:///pics/a.png", "/pics/a.png"},
      {"FILE:///pics/a%2Fb.png", "/pics/a/b.png"},
      {"file://localhost/pics/a.png", "/pics/a.png"},
      {"file:/pics/a.png", "/pics/a.png"},
      {"pics/a.png", notes / "pics/a.png"},
      {"file://server/pics/a.png", std::nullopt},
      {"file:pics/a.png", std::nullopt},
      {"https://example.com/a.png", std::nullopt},
      {"http://example.com/a.png", std::nullopt},
      {"data:image/png;base64,AAAA", std::nullopt},
      {"/pics/a%00.png", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(local_image_path(c.source), c.path) << c.source;
}

TEST(LoadImageTest, RefusesWhatIsNoImage) {
  testing::TempHome home;
  const std::filesystem::path dir = home.home();
  testing::write_file(dir / "text.png", "not an image at all");
  testing::write_file(dir / "short.png", std::string("\x89PNG\r\n\x1a\n", 8));
  // A PNG header that claims 100000 x 100000 pixels.
  testing::write_file(dir / "huge.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0DIHDR\0\x01\x86\xA0\0\x01\x86\xA0", 24));
  testing::write_file(dir / "cut.jpg", "\xFF\xD8\xFF\xE0\x00");
  std::filesystem::create_directories(dir / "folder.png");
  for (const char* name : {"text.png", "short.png", "huge.png", "cut.jpg", "folder.png", "none.png"}) {
    EXPECT_FALSE(load_image(dir / name).has_value()) << name;
  }
}

}  // namespace
}  // namespace solvane::pdf
