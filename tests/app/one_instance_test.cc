#include "shell/app/one_instance.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <regex>

#include "shell/config/app_config.h"
#include "store/layout/machine_state.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

TEST(OneInstance, EachNotesFolderHasAnIdOfItsOwnAndTheAccountsOwnKeepsTheApplicationId) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  const std::filesystem::path own = std::filesystem::path(entry->pw_dir) / "Documents" / "Solvane";
  EXPECT_EQ(application_id_for(own), kAppIdentifier);
  EXPECT_EQ(application_id_for(own / "sub" / ".."), kAppIdentifier);

  const std::regex pattern(R"(com\.tamberline\.solvane\._[0-9a-f]{16})");
  const std::string a = application_id_for("/tmp/one/Documents/Solvane");
  const std::string b = application_id_for("/tmp/two/Documents/Solvane");
  EXPECT_TRUE(std::regex_match(a, pattern)) << a;
  EXPECT_TRUE(std::regex_match(b, pattern)) << b;
  EXPECT_NE(a, b);
  // The same folder however it is written.
  EXPECT_EQ(application_id_for("/tmp/one/Documents/./Solvane/"), a);
  EXPECT_EQ(application_id_for("/tmp/one/x/../Documents/Solvane"), a);
}

TEST(OneInstance, TheFolderLockKeepsASecondHolderOutUntilItIsReleased) {
  testing::TempHome home;
  auto first = FolderLock::take(home.notes());
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(first->has_value()) << "the lock file is made with its folders";
  // This computer's, not the synced folder's.
  EXPECT_TRUE(std::filesystem::exists(machine_state_folder(home.notes()) / "instance.lock"));
  EXPECT_FALSE(std::filesystem::exists(home.notes() / ".solvane" / "instance.lock"));

  auto second = FolderLock::take(home.notes());
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), "Solvane is already running with the notes folder " + home.notes().string());

  auto other = FolderLock::take(home.home() / "Other");
  ASSERT_TRUE(other.ok());
  EXPECT_TRUE(other->has_value());

  first->reset();
  auto again = FolderLock::take(home.notes());
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again->has_value());
}

TEST(OneInstance, AFolderThatCannotHoldTheLockLeavesTheStartToTheStore) {
  testing::TempHome home;
  testing::write_file(home.home() / ".local" / "state", "a file where the state folder would be");
  auto lock = FolderLock::take(home.notes());
  ASSERT_TRUE(lock.ok());
  EXPECT_FALSE(lock->has_value());
}

}  // namespace
}  // namespace solvane
