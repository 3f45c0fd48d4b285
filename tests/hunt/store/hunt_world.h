// Runs one plan of the store hunt against the store's real code in a fresh
// HOME, and checks it against a simple model: every line any writer wrote
// (and did not take out on purpose) is in a live note or a conflict copy; no
// two live files share an id; every note keeps its id and its file's mode,
// and its sync-base copy and versions are no more readable than it; every
// note's versions are readable and its own; nothing outside the notes folder
// changes; a sync engine's temporary file is left alone.
#pragma once

#include <string>
#include <vector>

#include "tests/hunt/store/plan.h"

namespace solvane::hunt {

struct Violation {
  int step = -1;  // index of the step after which it was seen; -1 at the end
  std::string what;
};

struct RunReport {
  std::vector<Violation> violations;
  int steps = 0;  // steps run
};

// `trace` prints each step as it starts.
RunReport run_plan(const Plan& plan, bool trace = false);

}  // namespace solvane::hunt
