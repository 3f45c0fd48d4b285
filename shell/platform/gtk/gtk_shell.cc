// The GTK implementation of run_shell: a GtkApplication, unique on the
// session bus under its id and registered with the session manager, that
// opens the main window at its first activation and brings it to the front
// at every later one (a second launch).
#include <gtk/gtk.h>

#include <cstdio>
#include <optional>

#include "shell/app/shell_platform.h"
#include "shell/commands/held_edits.h"
#include "shell/platform/gtk/display_loss.h"
#include "shell/platform/gtk/main_window.h"
#include "shell/platform/gtk/page_leftovers.h"
#include "shell/platform/gtk/quit_signals.h"

namespace solvane {
namespace {

struct Shell {
  const AppContext& context;
  const ShellOptions& options;
  SetupStep setup;
  GtkApplication* application = nullptr;
  bool opened = false;           // the first activation ran
  bool window_made = false;
  std::optional<std::string> failure;  // the whole fatal message
  guint logout_inhibit = 0;      // the cookie while edits are stored at the session's end
};

void release_logout(Shell& shell) {
  if (shell.logout_inhibit == 0) return;
  gtk_application_uninhibit(shell.application, shell.logout_inhibit);
  shell.logout_inhibit = 0;
  // The release reaches the session manager before the process ends.
  if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(shell.application))) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
}

// The session is about to end, and the user may still cancel that: the
// logout waits while the page stores every edit, and the application stays
// open. The end itself comes as the session manager's End or Stop (the
// toolkit ends the main loop, and what the page handed over since is stored
// on the way out), a signal, or the display going away.
void on_query_end(GtkApplication*, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (shell.logout_inhibit != 0) return;  // storing already
  shell.logout_inhibit = gtk_application_inhibit(shell.application, nullptr,
                                                 GTK_APPLICATION_INHIBIT_LOGOUT,
                                                 "Storing your edits");
  store_edits_for_session([&shell](bool page_stored) {
    // A page that did not store them leaves what it handed over.
    if (!page_stored) store_what_the_page_left(0);
    release_logout(shell);
  });
}

void open_main_window(Shell& shell) {
  if (shell.options.claim_folder) {
    Status claimed = shell.options.claim_folder();
    if (!claimed.ok()) {
      shell.failure = claimed.error();
      return;
    }
  }
  if (shell.options.toolkit_ready) shell.options.toolkit_ready();
  g_set_application_name(shell.context.config.product_name.c_str());
  if (shell.context.config.windows.empty()) {
    shell.failure = "setting up the application failed: no window";
    return;
  }
  MainWindowOptions window_options{.automation = shell.options.automation, .closed = [&shell] {
                                     release_logout(shell);
                                     g_application_release(G_APPLICATION(shell.application));
                                   }};
  auto window = create_main_window(shell.context.config.windows.front(), window_options);
  if (!window.ok()) {
    shell.failure = "setting up the application failed: " + window.error();
    return;
  }
  shell.window_made = true;
  // The window is not the application's own: its WM_CLASS and Wayland id
  // keep naming the desktop entry. The hold keeps the application running
  // while it is open.
  g_application_hold(G_APPLICATION(shell.application));
  install_quit_signals();
  shell.setup(main_window_handle());
}

void on_activate(GApplication*, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (shell.opened) {
    present_main_window();
    return;
  }
  shell.opened = true;
  open_main_window(shell);
}

}  // namespace

Result<int> run_shell(const AppContext& context, const ShellOptions& options, SetupStep setup) {
  // The program name is the window's WM_CLASS instance and its Wayland
  // application id, the class its WM_CLASS class: both name the desktop
  // entry solvane.desktop (StartupWMClass=Solvane).
  g_set_prgname("solvane");
  gdk_set_program_class("Solvane");
  if (!gtk_init_check(nullptr, nullptr)) return error("error while running the application: cannot open the display");
  store_edits_when_display_lost();
  const std::string id = options.application_id.empty() ? std::string(kAppIdentifier) : options.application_id;
  if (!g_application_id_is_valid(id.c_str())) return error("error while running the application: invalid application id " + id);
  // Under automation the driver starts instances of its own, one after
  // another on one folder: they stay apart.
  const auto flags = options.automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
  Shell shell{context, options, std::move(setup)};
  shell.application = gtk_application_new(id.c_str(), flags);
  g_object_set(shell.application, "register-session", TRUE, nullptr);
  g_signal_connect(shell.application, "activate", G_CALLBACK(on_activate), &shell);
  g_signal_connect(shell.application, "query-end", G_CALLBACK(on_query_end), &shell);
  // A second launch activates the running instance and ends with status 0.
  const int status = g_application_run(G_APPLICATION(shell.application), 0, nullptr);
  const int exit_status = store_what_the_page_left(shell.window_made ? main_window_exit_status() : status);
  if (std::optional<std::filesystem::path> kept = held_edits().close_journal()) {
    std::fprintf(stderr, "The edits that could not be stored are kept in %s; Solvane stores them at its next start\n",
                 kept->c_str());
  }
  // A logout still held (the session ended the application first) ends
  // with the process.
  g_object_unref(shell.application);
  if (shell.failure) return error(*shell.failure);
  return exit_status;
}

}  // namespace solvane
