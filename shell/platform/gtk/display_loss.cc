#include "shell/platform/gtk/display_loss.h"

#include <gdk/gdkx.h>
#include <unistd.h>

#include <cstdio>

#include "shell/platform/gtk/page_leftovers.h"

namespace solvane {
namespace {

// Xlib calls it on the thread whose request found the connection broken
// (the main thread: only the toolkit talks to the server) and ends the
// process if it returns.
int on_display_lost(Display* display) {
  static bool lost = false;
  if (lost) _exit(1);  // broken again while storing
  lost = true;
  std::fprintf(stderr, "Solvane lost its connection to the display %s\n", DisplayString(display));
  const int status = store_what_the_page_left(1);
  std::fflush(stderr);
  _exit(status);
}

}  // namespace

void store_edits_when_display_lost() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  XSetIOErrorHandler(on_display_lost);
}

}  // namespace solvane
