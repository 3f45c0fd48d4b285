// How long the soak tests run: a short run by default (the test command), a
// longer one with `--rounds=N` (tests/soak/run N).
#pragma once

namespace solvane::testing {

// The rounds a soak test runs, `short_run` unless `--rounds=N` was given.
int soak_rounds(int short_run);

}  // namespace solvane::testing
