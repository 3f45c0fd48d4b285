// The GTK implementation of run_shell.
#include <gtk/gtk.h>

#include "shell/app/shell_platform.h"
#include "shell/platform/gtk/main_window.h"

namespace solvane {

Result<int> run_shell(const AppContext& context, const ShellOptions& options, SetupStep setup) {
  // The program name is the window's WM_CLASS instance and its Wayland
  // application id, the class its WM_CLASS class: both name the desktop
  // entry solvane.desktop (StartupWMClass=Solvane).
  g_set_prgname("solvane");
  gdk_set_program_class("Solvane");
  if (!gtk_init_check(nullptr, nullptr)) return error("error while running the application: cannot open the display");
  if (options.toolkit_ready) options.toolkit_ready();
  g_set_application_name(context.config.product_name.c_str());
  if (context.config.windows.empty()) return error("setting up the application failed: no window");
  auto window = create_main_window(context.config.windows.front(),
                                   MainWindowOptions{.automation = options.automation});
  if (!window.ok()) return error("setting up the application failed: " + window.error());
  setup(main_window_handle());
  gtk_main();
  finish_page_commands();  // a save under way is written to its end
  return main_window_exit_status();
}

}  // namespace solvane
