#include "store/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace solvane {
namespace {

TEST(ParallelFor, CallsEveryIndexOnce) {
  for (std::size_t count : {0u, 1u, 100u, 5000u, 20011u}) {
    std::vector<std::atomic<int>> calls(count);
    parallel_for(count, [&](std::size_t i) { calls[i].fetch_add(1); });
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(calls[i].load(), 1) << count << " at " << i;
  }
}

TEST(ParallelFor, AFewIndicesStayOnTheCallingThread) {
  const auto caller = std::this_thread::get_id();
  bool elsewhere = false;
  parallel_for(100, [&](std::size_t) { elsewhere = elsewhere || std::this_thread::get_id() != caller; });
  EXPECT_FALSE(elsewhere);
}

TEST(ParallelFor, AThrowReachesTheCallerAfterEveryThreadIsDone) {
  std::atomic<int> running{0};
  EXPECT_THROW(parallel_for(10000,
                            [&](std::size_t i) {
                              running.fetch_add(1);
                              if (i == 4321) {
                                running.fetch_sub(1);
                                throw std::runtime_error("broken");
                              }
                              running.fetch_sub(1);
                            }),
               std::runtime_error);
  EXPECT_EQ(running.load(), 0);
}

}  // namespace
}  // namespace solvane
