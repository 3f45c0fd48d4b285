// Runs the built solvane-invoke as a child process for black-box tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace solvane::testing {

struct InvokeRun {
  int status = -1;         // exit status; -1 when it did not exit normally
  int signal = 0;          // the signal that ended it, 0 for none
  bool timed_out = false;  // killed after the time limit
  std::string out;         // standard output
};

// solvane-invoke with `args`; `input` goes to its standard input (closed
// after it). A run that takes longer than `limit` is killed with SIGKILL.
InvokeRun run_invoke(const std::vector<std::string>& args, const std::string& input = "",
                     std::chrono::milliseconds limit = std::chrono::seconds(30));

// Starts solvane-invoke with `args` and `input` on its standard input and
// output on /dev/null, without waiting; its pid. -1 when it cannot start.
pid_t start_invoke(const std::vector<std::string>& args, const std::string& input);

}  // namespace solvane::testing
