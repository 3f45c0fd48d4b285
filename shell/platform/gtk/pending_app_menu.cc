// Placeholder until the application menu lands.
#include "shell/platform/gtk/app_menu.h"

namespace solvane {
GtkWidget* build_app_menu(const MenuHost&) { return gtk_menu_bar_new(); }
}  // namespace solvane
