#include "store/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace solvane {
namespace {

constexpr std::size_t kBlock = 64;       // indices a thread takes at a time
constexpr std::size_t kMaxThreads = 4;   // this one included
constexpr std::size_t kPerThread = 512;  // fewer indices than this per thread gain nothing

}  // namespace

void parallel_for(std::size_t count, const std::function<void(std::size_t)>& work) {
  const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
  const std::size_t threads = std::min({kMaxThreads, cores, std::max<std::size_t>(1, count / kPerThread)});
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) work(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto run = [&] {
    for (;;) {
      const std::size_t first = next.fetch_add(kBlock);
      if (first >= count) return;
      const std::size_t last = std::min(count, first + kBlock);
      try {
        for (std::size_t i = first; i < last; ++i) work(i);
      } catch (...) {
        std::lock_guard lock(failure_mutex);
        if (!failure) failure = std::current_exception();
        next = count;  // the others stop after their block
        return;
      }
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // fewer threads: the rest of the work runs on those there are
    }
  }
  run();
  for (auto& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace solvane
