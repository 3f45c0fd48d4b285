#include "shell/platform/gtk/quit_signals.h"

#include <glib-unix.h>
#include <signal.h>
#include <unistd.h>

#include "shell/platform/gtk/main_window.h"

namespace solvane {
namespace {

int g_signals_seen = 0;

gboolean on_quit_signal(gpointer data) {
  const int signal_number = GPOINTER_TO_INT(data);
  ++g_signals_seen;
  if (g_signals_seen == 1) {
    quit_for_session();
  } else if (!end_main_window_unless_page_answers() && g_signals_seen > 2) {
    // The window is gone and the process still runs after a further signal.
    // A second one while it closes is the same request as the first: the
    // edits are stored to the end.
    _exit(128 + signal_number);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

void install_quit_signals() {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    g_unix_signal_add(signal_number, on_quit_signal, GINT_TO_POINTER(signal_number));
  }
}

}  // namespace solvane
