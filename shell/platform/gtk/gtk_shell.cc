// The GTK implementation of run_shell.
#include <gtk/gtk.h>

#include <cstdio>

#include "shell/app/shell_platform.h"
#include "shell/commands/held_edits.h"
#include "shell/platform/gtk/main_window.h"
#include "shell/platform/gtk/quit_signals.h"

namespace solvane {
namespace {

// The texts the page handed over but could not store itself (it did not
// answer the close) are stored now; a failure is reported and fails the
// exit status.
int store_what_the_page_left(int status) {
  std::vector<std::string> failures = store_held_edits();
  for (const std::string& failure : failures) {
    std::fprintf(stderr, "Could not store an edit of note %s\n", failure.c_str());
  }
  return failures.empty() || status != 0 ? status : 1;
}

}  // namespace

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
  install_quit_signals();
  setup(main_window_handle());
  gtk_main();
  finish_page_commands();  // a save under way is written to its end
  return store_what_the_page_left(main_window_exit_status());
}

}  // namespace solvane
