#include "export/pdf/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/export/pdf/pdf_test_support.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

mode_t mode_of(const fs::path& path) {
  struct stat info{};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class TempFolderTest : public ::testing::Test {
 protected:
  TempFolderTest()
      : m_runtime("XDG_RUNTIME_DIR", (m_home.home() / "run").string()),
        m_tmpdir("TMPDIR", (m_home.home() / "tmp").string()) {
    fs::create_directories(m_home.home() / "run");
    fs::create_directories(m_home.home() / "tmp");
  }

  fs::path runtime_folder() const { return m_home.home() / "run" / "solvane"; }

  testing::TempHome m_home;
  testing::ScopedEnv m_runtime;
  testing::ScopedEnv m_tmpdir;
};

TEST_F(TempFolderTest, FolderPlaceAndMode) {
  auto folder = private_temp_folder();
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_EQ(*folder, runtime_folder());
  EXPECT_EQ(mode_of(*folder), 0700u);

  // Without a runtime folder (or with a relative one): TMPDIR, named by uid.
  const fs::path expected = m_home.home() / "tmp" / ("solvane-" + std::to_string(::geteuid()));
  for (std::optional<std::string> runtime : {std::optional<std::string>(), std::optional<std::string>("relative")}) {
    testing::ScopedEnv no_runtime("XDG_RUNTIME_DIR", runtime);
    auto fallback = private_temp_folder();
    ASSERT_TRUE(fallback.ok()) << fallback.error();
    EXPECT_EQ(*fallback, expected);
    EXPECT_EQ(mode_of(expected), 0700u);
  }
}

TEST_F(TempFolderTest, WiderModeIsNarrowed) {
  fs::create_directories(runtime_folder());
  ASSERT_EQ(::chmod(runtime_folder().c_str(), 0777), 0);
  ASSERT_TRUE(private_temp_folder().ok());
  EXPECT_EQ(mode_of(runtime_folder()), 0700u);
}

TEST_F(TempFolderTest, RefusesALinkOrAForeignFolder) {
  fs::create_directories(m_home.home() / "elsewhere");
  fs::create_directory_symlink(m_home.home() / "elsewhere", runtime_folder());
  auto linked = private_temp_folder();
  ASSERT_FALSE(linked.ok());
  EXPECT_EQ(linked.error(), runtime_folder().string() + " is a symbolic link");
  EXPECT_FALSE(write_private_temp_file("a.pdf", "x").ok());
  EXPECT_FALSE(fs::exists(m_home.home() / "elsewhere" / "a.pdf"));

  fs::remove(runtime_folder());
  testing::write_file(runtime_folder(), "a file");
  auto file = private_temp_folder();
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error(), "Not a directory");

  if (::geteuid() != 0) GTEST_SKIP() << "changing a folder's owner needs root";
  fs::remove(runtime_folder());
  fs::create_directories(runtime_folder());
  ASSERT_EQ(::chown(runtime_folder().c_str(), 65534, 65534), 0);
  auto foreign = private_temp_folder();
  ASSERT_FALSE(foreign.ok());
  EXPECT_EQ(foreign.error(), runtime_folder().string() + " belongs to another user");
}

TEST_F(TempFolderTest, WritesAndReplacesFiles) {
  auto path = write_private_temp_file("Plan.pdf", "first, longer bytes");
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_EQ(*path, runtime_folder() / "Plan.pdf");
  EXPECT_EQ(mode_of(*path), 0600u);
  ASSERT_TRUE(write_private_temp_file("Plan.pdf", "second").ok());
  EXPECT_EQ(testing::read_file(*path), "second");
}

TEST_F(TempFolderTest, WriteFailures) {
  ASSERT_TRUE(private_temp_folder().ok());
  // A link planted at the name is not followed.
  testing::write_file(m_home.home() / "target", "kept");
  fs::create_symlink(m_home.home() / "target", runtime_folder() / "linked.pdf");
  fs::create_directories(runtime_folder() / "folder.pdf");

  struct Case {
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {"linked.pdf", "Too many levels of symbolic links"},
      {"folder.pdf", "Is a directory"},
      {"", "Invalid argument"},
      {"..", "Invalid argument"},
      {"a/b.pdf", "Invalid argument"},
  };
  for (const Case& c : cases) {
    auto written = write_private_temp_file(c.name, "bytes");
    ASSERT_FALSE(written.ok()) << c.name;
    EXPECT_EQ(written.error(), c.error) << c.name;
  }
  EXPECT_EQ(testing::read_file(m_home.home() / "target"), "kept");
}

}  // namespace
}  // namespace solvane
