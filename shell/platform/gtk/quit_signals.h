// SIGTERM, SIGHUP and SIGINT end the application as Quit does: the first one
// asks the page to store its edits and close; another one during that wait
// closes the window at once; one after that ends the process.
#pragma once

namespace solvane {

// Installs the handlers on the main loop (GLib signal sources, main thread).
void install_quit_signals();

}  // namespace solvane
