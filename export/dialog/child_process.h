// Short-lived child programs whose outputs the caller reads.
//
// The program is started with an argument vector (never through a shell),
// standard input from /dev/null and both outputs captured; the call blocks
// until the child has ended. Thread-safe.
#pragma once

#include <string>
#include <vector>

#include "store/result.h"

namespace solvane {

struct ChildOutput {
  int exit_code = 0;  // -1 when the child ended by a signal
  std::string out;
  std::string err;
};

// Runs `program` (a path, or a bare name looked up on PATH) with `args` after argv[0] and waits for it. The
// child gets this process's environment with each "NAME=value" of `env` in
// place of that name's own. Failure: the operating system's error text when
// the program cannot be started (missing, not executable) or its outputs
// cannot be read.
Result<ChildOutput> run_captured(const std::string& program, const std::vector<std::string>& args,
                                 const std::vector<std::string>& env = {});

}  // namespace solvane
