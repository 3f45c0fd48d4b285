// The store hunt: random seeded plans run against the store until the time
// is up; every violation is printed with the plan's seed and the step.
//
//   store-hunt [--seconds=N | --minutes=N] [--sequences=N] [--steps=N]
//              [--seed=S] [--replay=S] [--skip=a,b] [--trace]
//
// --replay=S runs the one plan of seed S (as printed with a failure); the
// steps are the same, the timing of the races is the machine's. Exit status
// 1 when anything was violated.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "tests/hunt/store/hunt_world.h"
#include "tests/hunt/store/plan.h"

namespace {

std::set<std::string> split_names(std::string_view list) {
  std::set<std::string> out;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    out.emplace(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace solvane::hunt;
  double seconds = 60;
  long sequences = -1;
  int steps = 40;
  std::uint32_t seed = std::random_device{}();
  bool replay = false;
  bool trace = false;
  std::set<std::string> skip;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view flag) { return std::string(arg.substr(flag.size())); };
    if (arg.starts_with("--seconds=")) seconds = std::atof(value("--seconds=").c_str());
    else if (arg.starts_with("--minutes=")) seconds = 60 * std::atof(value("--minutes=").c_str());
    else if (arg.starts_with("--sequences=")) sequences = std::atol(value("--sequences=").c_str());
    else if (arg.starts_with("--steps=")) steps = std::atoi(value("--steps=").c_str());
    else if (arg.starts_with("--seed=")) seed = static_cast<std::uint32_t>(std::strtoul(value("--seed=").c_str(), nullptr, 10));
    else if (arg.starts_with("--replay=")) {
      seed = static_cast<std::uint32_t>(std::strtoul(value("--replay=").c_str(), nullptr, 10));
      replay = true;
    } else if (arg.starts_with("--skip=")) skip = split_names(value("--skip="));
    else if (arg == "--trace") trace = true;
    else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  for (const std::string& name : skip) {
    bool known = false;
    for (std::string_view f : all_features()) known = known || f == name;
    if (!known) {
      std::fprintf(stderr, "unknown behaviour %s\n", name.c_str());
      return 2;
    }
  }

  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
  std::mt19937 seeds(seed);
  long runs = 0;
  long total_steps = 0;
  long violations = 0;
  while (true) {
    if (replay ? runs == 1 : (sequences >= 0 ? runs >= sequences : elapsed() >= seconds)) break;
    const std::uint32_t plan_seed = replay ? seed : seeds();
    const Plan plan = random_plan(plan_seed, steps, skip);
    const RunReport report = run_plan(plan, trace);
    ++runs;
    total_steps += report.steps;
    std::string skipped;
    for (const std::string& name : skip) skipped += (skipped.empty() ? "" : ",") + name;
    if (!report.violations.empty()) {
      std::printf("replay: store-hunt --replay=%u --steps=%d%s%s --trace\n", plan_seed, steps,
                  skipped.empty() ? "" : " --skip=", skipped.c_str());
    }
    for (const Violation& v : report.violations) {
      ++violations;
      const std::string where = v.step < 0 ? std::string("at the end")
                                           : "after step " + std::to_string(v.step) + " (" +
                                                 describe(plan.steps[static_cast<std::size_t>(v.step)]) + ")";
      std::printf("VIOLATION seed %u %s: %s\n", plan_seed, where.c_str(), v.what.c_str());
    }
    std::fflush(stdout);
  }
  std::string skipped;
  for (const std::string& name : skip) skipped += (skipped.empty() ? "" : ",") + name;
  std::printf("store hunt: %ld sequences, %ld steps, %ld violations in %.0f s (seed %u%s%s)\n", runs,
              total_steps, violations, elapsed(), seed, skipped.empty() ? "" : ", skipped ",
              skipped.c_str());
  return violations == 0 ? 0 : 1;
}
