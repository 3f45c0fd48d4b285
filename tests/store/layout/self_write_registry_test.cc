#include "store/layout/self_write_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "store/clock.h"

namespace solvane {
namespace {

TEST(ContentHash, MatchesSipHash13WithZeroKeys) {
  std::string bytes;
  for (int i = 0; i < 64; ++i) bytes.push_back(static_cast<char>(i));
  // Independent values: SipHash-1-3, zero keys, over text + 0xFF.
  const struct {
    std::string text;
    std::uint64_t hash;
  } cases[] = {
      {"", 3476900567878811119ULL},
      {"hello", 16156531084128653017ULL},
      {bytes, 7505957437424595845ULL},  // crosses several 8-byte blocks
  };
  for (const auto& c : cases) {
    EXPECT_EQ(content_hash(c.text), c.hash) << c.text.size() << " bytes";
  }
  EXPECT_NE(content_hash("a"), content_hash("a\n"));
}

class OwnWriteRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    set_clock_for_testing([this] { return m_now; });
  }
  void TearDown() override {
    // Leaves nothing behind for other tests of this process.
    prune_own_writes(m_now + 10 * kOwnWriteLifetimeMs);
    set_clock_for_testing({});
  }
  std::int64_t m_now = 1'000'000;
};

TEST_F(OwnWriteRegistry, MatchesPathAndTextOnly) {
  const std::filesystem::path path = "/notes/Plans.md";
  record_self_write(path, "one");
  EXPECT_TRUE(is_own_write(path, "one"));
  EXPECT_TRUE(is_own_write("/notes//Plans.md", "one"));  // same parts
  EXPECT_FALSE(is_own_write(path, "two"));
  EXPECT_FALSE(is_own_write("/notes/plans.md", "one"));  // case counts
  EXPECT_FALSE(is_own_write("/notes/Other.md", "one"));
}

TEST_F(OwnWriteRegistry, NewRecordReplacesOldEntry) {
  const std::filesystem::path path = "/notes/a.md";
  record_self_write(path, "first");
  record_self_write(path, "second");
  EXPECT_FALSE(is_own_write(path, "first"));
  EXPECT_TRUE(is_own_write(path, "second"));
}

TEST_F(OwnWriteRegistry, MatchingEntryStaysUntilSixtySeconds) {
  const std::filesystem::path path = "/notes/a.md";
  record_self_write(path, "text");
  EXPECT_TRUE(is_own_write(path, "text"));
  m_now += 10'000;
  EXPECT_TRUE(is_own_write(path, "text"));  // not removed by the match
  m_now += kOwnWriteLifetimeMs - 10'000 - 1;
  EXPECT_TRUE(is_own_write(path, "text"));  // 59.999 s old
  m_now += 1;
  EXPECT_FALSE(is_own_write(path, "text"));  // 60 s old: dropped
  m_now -= 30'000;
  EXPECT_FALSE(is_own_write(path, "text"));  // gone for good
}

TEST_F(OwnWriteRegistry, LookupPrunesOtherPathsAndClockGoingBackKeepsEntry) {
  record_self_write("/notes/old.md", "x");
  m_now += kOwnWriteLifetimeMs;
  record_self_write("/notes/new.md", "y");
  EXPECT_TRUE(is_own_write("/notes/new.md", "y"));
  m_now -= kOwnWriteLifetimeMs;  // old.md was pruned by the lookup above
  EXPECT_FALSE(is_own_write("/notes/old.md", "x"));
  EXPECT_TRUE(is_own_write("/notes/new.md", "y"));  // negative age counts as 0
}

}  // namespace
}  // namespace solvane
