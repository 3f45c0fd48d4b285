// Under an address-space limit (ulimit -v, prlimit --as) too small for the
// web engine, the engine aborts or faults while the window starts. Until
// the page's first load commits, such an end writes why to stderr and
// ends the process with status 101 instead.
#pragma once

namespace solvane {

// Installs the explanation when the process has an address-space limit.
void explain_start_failures_under_address_limit();

// The window started: faults are the system's own again.
void end_start_failure_explanation();

}  // namespace solvane
