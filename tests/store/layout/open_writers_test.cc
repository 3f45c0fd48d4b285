#include "store/layout/open_writers.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "store/layout/file_descriptor.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

TEST(OpenWritersTest, TellsWhetherTheFileIsStillOpenForWriting) {
  testing::TempHome home;
  const fs::path file = home.home() / "note.md";
  testing::write_file(file, "text\n");
  FileDescriptor reader(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_GE(reader.get(), 0);
  EXPECT_EQ(wait_for_open_writers(reader.get(), std::chrono::milliseconds(0)), OpenWriters::kNone);

  FileDescriptor writer(::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  ASSERT_GE(writer.get(), 0);
  EXPECT_EQ(wait_for_open_writers(reader.get(), std::chrono::milliseconds(0)), OpenWriters::kSome);
  // A second reader does not count.
  FileDescriptor other_reader(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  writer.reset();
  EXPECT_EQ(wait_for_open_writers(reader.get(), std::chrono::milliseconds(0)), OpenWriters::kNone);

  EXPECT_EQ(wait_for_open_writers(-1, std::chrono::milliseconds(0)), OpenWriters::kUnknown);
}

}  // namespace
}  // namespace solvane
