#include "shell/commands/command_lane.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace solvane {
namespace {

// Jobs posted from several threads keep each poster's order and never
// overlap; drain returns only after the last has run.
TEST(CommandLane, RunsJobsOneAtATimeInOrder) {
  CommandLane lane;
  std::vector<int> ran;  // written by the lane alone
  std::atomic<int> inside = 0;
  std::atomic<bool> overlapped = false;
  auto job = [&](int value) {
    return [&, value] {
      if (inside.fetch_add(1) != 0) overlapped = true;
      ran.push_back(value);
      std::this_thread::yield();
      inside.fetch_sub(1);
    };
  };
  std::vector<std::thread> posters;
  for (int poster = 0; poster < 4; ++poster) {
    posters.emplace_back([&, poster] {
      for (int i = 0; i < 250; ++i) lane.post(job(poster * 1000 + i));
    });
  }
  for (std::thread& poster : posters) poster.join();
  lane.drain();
  ASSERT_EQ(ran.size(), 1000u);
  EXPECT_FALSE(overlapped);
  std::vector<int> last(4, -1);
  for (int value : ran) {
    EXPECT_GT(value % 1000, last[value / 1000]) << value;
    last[value / 1000] = value % 1000;
  }
}

// A job that is still running holds drain back; the poster's thread is
// never the one that runs it.
TEST(CommandLane, DrainWaitsForTheRunningJob) {
  CommandLane lane;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<std::thread::id> started;
  std::atomic<bool> finished = false;
  lane.post([&] {
    started.set_value(std::this_thread::get_id());
    released.wait();
    finished = true;
  });
  EXPECT_NE(started.get_future().get(), std::this_thread::get_id());
  auto drained = std::async(std::launch::async, [&] { lane.drain(); });
  EXPECT_EQ(drained.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  release.set_value();
  drained.get();
  EXPECT_TRUE(finished);
}

// The lane's end runs what was still queued.
TEST(CommandLane, EndsAfterTheQueuedJobs) {
  std::atomic<int> ran = 0;
  {
    CommandLane lane;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    lane.post([released] { released.wait(); });
    for (int i = 0; i < 10; ++i) lane.post([&] { ++ran; });
    release.set_value();
  }
  EXPECT_EQ(ran, 10);
}

}  // namespace
}  // namespace solvane
