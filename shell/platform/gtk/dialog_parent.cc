#include "shell/platform/gtk/dialog_parent.h"

#include <string>

#include "export/dialog/save_dialog.h"

// Last: Xlib's macros (Status, None, ...) would break the headers above.
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace solvane {
namespace {

void on_realize(GtkWidget* widget, gpointer) {
#ifdef GDK_WINDOWING_X11
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window && GDK_IS_X11_WINDOW(window)) {
    set_save_dialog_parent(std::to_string(gdk_x11_window_get_xid(window)));
  }
#endif
}

}  // namespace

void publish_dialog_parent(GtkWindow* window) {
  g_signal_connect(window, "realize", G_CALLBACK(on_realize), nullptr);
  g_signal_connect(window, "unrealize",
                   G_CALLBACK(+[](GtkWidget*, gpointer) { set_save_dialog_parent(""); }), nullptr);
}

}  // namespace solvane
