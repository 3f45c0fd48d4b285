#include "store/layout/atomic_write.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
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

TEST_F(AtomicWriteTest, FailuresCarryTheSystemTextAndLeaveNoTemporaryFile) {
  // A folder where the target must go: it stays where it is.
  fs::create_directories(m_dir / "Dir.md" / "inner");
  for (Durability d : {Durability::kFlush, Durability::kNoFlush}) {
    Status s = write_file_atomic(m_dir / "Dir.md", "x", d);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "Is a directory");
    EXPECT_TRUE(fs::is_directory(m_dir / "Dir.md" / "inner"));
  }
  {
    testing::FileSizeLimit limit(2);
    Status s = write_file_atomic(m_dir / "Big.md", "three", Durability::kFlush);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "File too large");
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(m_dir)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"Dir.md"});

  // A file where the parent folder must go.
  testing::write_file(m_home.home() / "file", "x");
  Status s = write_file_atomic(m_home.home() / "file" / "n.md", "x", Durability::kNoFlush);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "Not a directory");
}

TEST_F(AtomicWriteTest, NeverWritesThroughWhatLiesAtTheTemporaryName) {
  const fs::path outside = m_home.home() / "outside.txt";
  testing::write_file(outside, "keep");
  fs::create_directories(m_dir);
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"link to a file outside", [&](const fs::path& p) { fs::create_symlink(outside, p); }},
      {"dangling link", [&](const fs::path& p) { fs::create_symlink(m_home.home() / "nowhere", p); }},
      {"folder", [](const fs::path& p) { fs::create_directories(p / "inner"); }},
      {"stale file", [](const fs::path& p) { testing::write_file(p, "stale"); }},
  };
  for (const Case& c : cases) {
    for (Durability d : {Durability::kFlush, Durability::kNoFlush}) {
      SCOPED_TRACE(c.what);
      const fs::path target = m_dir / "Plans.md";
      testing::write_file(target, "old");
      c.plant(m_dir / ".Plans.md.tmp");
      ASSERT_TRUE(write_file_atomic(target, "new", d).ok());
      EXPECT_EQ(testing::read_file(target), "new");
      EXPECT_FALSE(fs::is_symlink(target));
      EXPECT_EQ(testing::read_file(outside), "keep");
      EXPECT_FALSE(fs::exists(m_home.home() / "nowhere"));
      std::error_code ec;
      fs::remove_all(m_dir / ".Plans.md.tmp", ec);
      std::vector<std::string> left;
      for (const auto& e : fs::directory_iterator(m_dir)) left.push_back(e.path().filename());
      EXPECT_EQ(left, std::vector<std::string>{"Plans.md"});
    }
  }
}

TEST_F(AtomicWriteTest, TemporaryNamesFitAndAreKnownForTheirs) {
  // A 250-byte name still gets a temporary name within 255 bytes.
  const std::string long_stem(247, 'a');
  ASSERT_TRUE(write_file_atomic(m_dir / (long_stem + ".md"), "x", Durability::kFlush).ok());
  testing::write_file(m_dir / ("." + long_stem + ".md.tmp"), "taken");  // too long: never made
  const std::string cjk = "\u6f22\u5b57";  // 3 bytes a character
  std::string wide;
  while (wide.size() + 6 < 250) wide += cjk;
  ASSERT_TRUE(write_file_atomic(m_dir / (wide + ".md"), "x", Durability::kFlush).ok());
  EXPECT_EQ(testing::read_file(m_dir / (wide + ".md")), "x");

  struct Case {
    const char* name;
    bool ours;
  };
  for (const Case& c : {Case{".Plans.md.tmp", true}, Case{".Plans.MD.0a1b2c3d.tmp", true},
                        Case{".tmp.tmp", true}, Case{".tmp.deadbeef.tmp", true},
                        Case{".Plans.txt.tmp", false}, Case{"Plans.md.tmp", false},
                        Case{".Plans.md.0a1b2c3.tmp", false}, Case{".Plans.md", false},
                        Case{".sync.tmp", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_temp_file_name(c.name), c.ours);
  }
}

TEST_F(AtomicWriteTest, CarriesTheCreationTimeItIsGiven) {
  const fs::path target = m_dir / "Note.md";
  ASSERT_TRUE(write_file_atomic(target, "first", Durability::kFlush).ok());
  if (::setxattr(target.c_str(), "user.solvane.probe", "1", 1, 0) != 0) {
    GTEST_SKIP() << "no extended attributes here";
  }
  EXPECT_FALSE(created_attribute(target).has_value());  // none given

  ASSERT_TRUE(write_file_atomic(target, "second", Durability::kFlush, 12345).ok());
  EXPECT_EQ(created_attribute(target), "12345");
  EXPECT_EQ(testing::read_file(target), "second");

  // Disposable copies carry none.
  ASSERT_TRUE(write_file_atomic(target, "copy", Durability::kNoFlush, 12345).ok());
  EXPECT_FALSE(created_attribute(target).has_value());
}

TEST_F(AtomicWriteTest, ReadTextFile) {
  testing::write_file(m_dir / "ok.md", "caf\u00e9");
  testing::write_file(m_dir / "bad.md", "caf\xe9");
  testing::write_file(m_dir / "empty.md", "");
  const std::string big(150'000, 'b');  // more than one step of the read buffer
  testing::write_file(m_dir / "big.md", big);
  fs::create_directories(m_dir / "dir.md");
  ASSERT_EQ(::mkfifo((m_dir / "fifo.md").c_str(), 0644), 0);
  fs::create_symlink(m_dir / "ok.md", m_dir / "link.md");
  fs::create_symlink("/dev/zero", m_dir / "zero.md");
  struct Case {
    const char* name;
    bool ok;
    std::string value;
  };
  for (const Case& c : {Case{"ok.md", true, "caf\u00e9"},
                        Case{"empty.md", true, ""},
                        Case{"big.md", true, big},
                        Case{"bad.md", false, "Invalid or incomplete multibyte or wide character"},
                        Case{"dir.md", false, "Is a directory"},
                        Case{"fifo.md", false, "Invalid argument"},
                        Case{"link.md", false, "Too many levels of symbolic links"},
                        Case{"zero.md", false, "Too many levels of symbolic links"},
                        Case{"missing.md", false, "No such file or directory"}}) {
    SCOPED_TRACE(c.name);
    auto text = read_text_file(m_dir / c.name);
    ASSERT_EQ(text.ok(), c.ok);
    EXPECT_EQ(c.ok ? *text : text.error(), c.value);
  }
  // A file that shows no size is read to its end.
  auto status = read_text_file("/proc/self/status");
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_TRUE(status->starts_with("Name:")) << *status;
  EXPECT_TRUE(status->ends_with("\n"));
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
