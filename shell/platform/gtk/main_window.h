// The main window "main": a GTK window with the menu bar above the web view
// that shows the embedded page, the command bridge and the window's events.
//
// Main thread only, except emit_event and request_exit, which hop there.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app/app_handle.h"
#include "shell/config/app_config.h"
#include "store/result.h"

namespace solvane {

struct MainWindowOptions {
  bool automation = false;
  // Called once the window is gone; default: the GTK main loop quits.
  std::function<void()> closed;
};

// Creates and shows the main window from `config` and starts loading the page.
// Closing it (or destroy from the page) quits the GTK main loop.
Result<GtkWindow*> create_main_window(const WindowConfig& config,
                                      const MainWindowOptions& options);

// The window and event operations the window answers itself, by full name
// ("plugin:window|set_size"); its permission table allows no others.
std::vector<std::string_view> window_operation_names();

// The handle background work uses to reach the page and end the application.
std::shared_ptr<AppHandle> main_window_handle();

// Ends the application as Quit does, as the session asks it to (a signal,
// the end of the session): the page stores its edits first; a page that
// does not answer, or takes longer than a bound, is not waited for.
void quit_for_session();

// Asks the page to store every edit while the window stays open (the
// session may end, or the user may still cancel that). `done` runs on the
// main thread with whether the page answered that it stored them all; false
// also when it did not answer within a bound, or there is no page to ask.
void store_edits_for_session(std::function<void(bool page_stored)> done);

// A second request to end during a quit: closes the window at once unless
// the page answers within a moment (it is storing the edits, and the quit
// under way ends once they are stored, within its bound); false when the
// window is gone or closing already.
bool end_main_window_unless_page_answers();

// Brings the window to the front (a second launch asked for it).
void present_main_window();

// Exit status to return once the main loop has ended.
int main_window_exit_status();

// Stores the texts the page handed over and did not store itself, once
// every command the page sent has run (a save under way is written to its
// end, and a text it stored is not written again); answers the failures,
// each naming its note's id. Answers of those commands are not sent any
// more once the main loop has ended.
std::vector<std::string> store_held_edits_after_commands();

}  // namespace solvane
