// A change decided on a text read earlier is made only while the file is
// still the one read; an outside write in between is never overwritten or
// removed.
#include "store/layout/checked_change.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/temp_home.h"

namespace solvane {
namespace {
namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

struct Meddling {
  std::string what;
  std::function<void(const fs::path&)> change;  // another program, after the read
  std::string expected;                        // what the file then holds
};

std::vector<Meddling> meddlings() {
  return {
      {"appended in place",
       [](const fs::path& p) {
         const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND);
         ASSERT_EQ(::write(fd, "late\n", 5), 5);
         ::close(fd);
       },
       "read\nlate\n"},
      {"rewritten in place with its old time set back",
       [](const fs::path& p) {
         struct stat st;
         ::stat(p.c_str(), &st);
         write_file(p, "same size\n");
         const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
         ::utimensat(AT_FDCWD, p.c_str(), times, 0);
       },
       "same size\n"},
      {"replaced by a rename",
       [](const fs::path& p) {
         write_file(p.parent_path() / "incoming", "theirs\n");
         fs::rename(p.parent_path() / "incoming", p);
       },
       "theirs\n"},
  };
}

std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

TEST(CheckedChange, AFileChangedAfterItsReadIsLeftAsTheOtherProgramWroteIt) {
  for (const Meddling& m : meddlings()) {
    for (bool removal : {false, true}) {
      SCOPED_TRACE(m.what + (removal ? " (removal)" : " (replacement)"));
      testing::TempHome home;
      const fs::path path = home.home() / "Plans.md";
      write_file(path, "read\n");
      const FileIdentity read = *regular_file_identity(path);
      m.change(path);
      if (removal) {
        EXPECT_EQ(remove_file_if_unchanged(path, read), CheckedChange::kChanged);
      } else {
        auto done = replace_file_if_unchanged(path, "decided\n", read, std::nullopt);
        ASSERT_TRUE(done.ok()) << done.error();
        EXPECT_EQ(*done, CheckedChange::kChanged);
      }
      EXPECT_EQ(read_file(path), m.expected);
      EXPECT_EQ(names(home.home()), std::set<std::string>{"Plans.md"});
    }
  }
}

TEST(CheckedChange, AnUnchangedFileIsReplacedOrRemoved) {
  testing::TempHome home;
  const fs::path path = home.home() / "Plans.md";
  write_file(path, "read\n");
  const timespec old_time{1000, 5};
  const timespec times[2] = {{0, UTIME_OMIT}, old_time};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  auto done = replace_file_if_unchanged(path, "decided\n", *regular_file_identity(path),
                                        std::nullopt, old_time);
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(*done, CheckedChange::kDone);
  EXPECT_EQ(read_file(path), "decided\n");
  struct stat st;
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000);
  EXPECT_EQ(names(home.home()), std::set<std::string>{"Plans.md"});

  EXPECT_EQ(remove_file_if_unchanged(path, *regular_file_identity(path)), CheckedChange::kDone);
  EXPECT_TRUE(names(home.home()).empty());
}

}  // namespace
}  // namespace solvane
