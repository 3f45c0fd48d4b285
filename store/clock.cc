#include "store/clock.h"

#include <chrono>
#include <mutex>

namespace solvane {
namespace {

std::mutex& clock_mutex() {
  static std::mutex m;
  return m;
}

std::function<std::int64_t()>& test_clock() {
  static std::function<std::int64_t()> clock;
  return clock;
}

}  // namespace

std::int64_t now_ms() {
  {
    std::lock_guard lock(clock_mutex());
    if (test_clock()) return test_clock()();
  }
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void set_clock_for_testing(std::function<std::int64_t()> clock) {
  std::lock_guard lock(clock_mutex());
  test_clock() = std::move(clock);
}

std::string ms_text(std::int64_t ms) { return std::to_string(ms < 0 ? 0 : ms); }

}  // namespace solvane
