// Process start-up: assembles the application and runs the window event loop
// on the calling (main) thread until the application ends.
#pragma once

namespace solvane {

// Ends the process when the event loop ends (status 0 after the window
// closed, or the status the application asked for); every start-up failure
// writes its message to standard error and ends the process with status 101.
[[noreturn]] void run(int argc, char** argv);

}  // namespace solvane
