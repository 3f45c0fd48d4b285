// The main window as the parent of the dialogs that other programs of ours
// show for it (the export's save dialog): once the window is realized on
// X11, its window id goes to them, so they stay above it, modal to it. On
// other displays the dialogs stand on their own. Main thread only.
#pragma once

#include <gtk/gtk.h>

namespace solvane {

void publish_dialog_parent(GtkWindow* window);

}  // namespace solvane
