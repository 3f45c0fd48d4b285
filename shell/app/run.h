// Process start-up: assembles the application and runs the window event loop
// on the calling (main) thread until the application ends.
#pragma once

namespace solvane {

// Returns only when the event loop ended normally; every start-up failure
// writes its message to standard error and ends the process with status 101.
void run(int argc, char** argv);

}  // namespace solvane
