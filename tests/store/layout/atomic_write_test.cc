#include "store/layout/atomic_write.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> created_attribute(const fs::path& path) {
  char value[64];
  ssize_t n = ::getxattr(path.c_str(), kCreatedAttribute, value, sizeof value);
  if (n < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(n));
}

class AtomicWriteTest : public ::testing::Test {
 protected:
  testing::TempHome m_home;
  fs::path m_dir = m_home.home() / "a" / "b";
};

TEST_F(AtomicWriteTest, WritesThroughATemporaryFileAndReplaces) {
  for (Durability d : {Durability::kFlush, Durability::kNoFlush}) {
    const fs::path target = m_dir / "Plans.md";
    ASSERT_TRUE(write_file_atomic(target, "one", d).ok());
    ASSERT_TRUE(write_file_atomic(target, "two", d).ok());
    EXPECT_EQ(testing::read_file(target), "two");
    EXPECT_FALSE(fs::exists(m_dir / ".Plans.md.tmp"));
    fs::remove(target);
  }
}

TEST_F(AtomicWriteTest, FailuresCarryTheSystemText) {
  const fs::path target = m_dir / "Plans.md";
  // A folder where the temporary file must go.
  fs::create_directories(m_dir / ".Plans.md.tmp");
  Status s = write_file_atomic(target, "x", Durability::kFlush);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "Is a directory");
  fs::remove(m_dir / ".Plans.md.tmp");

  // A folder where the target must go: it stays where it is and the
  // temporary file stays behind.
  fs::create_directories(m_dir / "Dir.md" / "inner");
  for (Durability d : {Durability::kFlush, Durability::kNoFlush}) {
    s = write_file_atomic(m_dir / "Dir.md", "x", d);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "Is a directory");
    EXPECT_TRUE(fs::is_directory(m_dir / "Dir.md" / "inner"));
    EXPECT_EQ(testing::read_file(m_dir / ".Dir.md.tmp"), "x");
  }

  // A file where the parent folder must go.
  testing::write_file(m_home.home() / "file", "x");
  s = write_file_atomic(m_home.home() / "file" / "n.md", "x", Durability::kNoFlush);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "Not a directory");
}

TEST_F(AtomicWriteTest, CarriesTheCreationTimeAcrossReplacements) {
  const fs::path target = m_dir / "Note.md";
  ASSERT_TRUE(write_file_atomic(target, "first", Durability::kFlush).ok());
  if (::setxattr(target.c_str(), "user.solvane.probe", "1", 1, 0) != 0) {
    GTEST_SKIP() << "no extended attributes here";
  }
  EXPECT_FALSE(created_attribute(target).has_value());  // a new file gets none

  ASSERT_TRUE(write_file_atomic(target, "second", Durability::kFlush).ok());
  auto created = created_attribute(target);
  ASSERT_TRUE(created.has_value());
  EXPECT_FALSE(created->empty());
  EXPECT_EQ(created->find_first_not_of("0123456789"), std::string::npos);

  ASSERT_TRUE(::setxattr(target.c_str(), kCreatedAttribute, "12345", 5, 0) == 0);
  ASSERT_TRUE(write_file_atomic(target, "third", Durability::kFlush).ok());
  EXPECT_EQ(created_attribute(target), "12345");
  EXPECT_EQ(testing::read_file(target), "third");

  // Disposable copies carry none.
  ASSERT_TRUE(write_file_atomic(target, "copy", Durability::kNoFlush).ok());
  EXPECT_FALSE(created_attribute(target).has_value());
}

TEST_F(AtomicWriteTest, ReadTextFile) {
  testing::write_file(m_dir / "ok.md", "caf\u00e9");
  testing::write_file(m_dir / "bad.md", "caf\xe9");
  fs::create_directories(m_dir / "dir.md");
  struct Case {
    const char* name;
    bool ok;
    std::string value;
  };
  for (const Case& c : {Case{"ok.md", true, "caf\u00e9"},
                        Case{"bad.md", false, "Invalid or incomplete multibyte or wide character"},
                        Case{"dir.md", false, "Is a directory"},
                        Case{"missing.md", false, "No such file or directory"}}) {
    SCOPED_TRACE(c.name);
    auto text = read_text_file(m_dir / c.name);
    ASSERT_EQ(text.ok(), c.ok);
    EXPECT_EQ(c.ok ? *text : text.error(), c.value);
  }
}

TEST_F(AtomicWriteTest, ModifiedTimeMs) {
  const fs::path target = m_dir / "t.md";
  testing::write_file(target, "x");
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1'700'000'000, 987'654'321}};
  ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
  EXPECT_EQ(modified_time_ms(target), 1'700'000'000'987);
  EXPECT_EQ(modified_time_ms(m_dir / "missing"), std::nullopt);
}

}  // namespace
}  // namespace solvane
