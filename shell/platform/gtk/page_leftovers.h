// What the page handed over and could not store itself, stored as the
// process ends: after the main loop, or when the display went away.
#pragma once

namespace solvane {

// Stores the held texts after every command the page sent; each failure is
// written to stderr and fails the exit status. Answers the status to exit
// with.
int store_what_the_page_left(int status);

}  // namespace solvane
