// The application menu bar of the main window.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

namespace solvane {

struct MenuHost {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  GtkAccelGroup* accelerators = nullptr;  // already added to the window
  // Sends a named event without payload (JSON null) to the page.
  std::function<void(const std::string& event)> emit_to_page;
  // Closes the window through its close path (the page saves first).
  std::function<void()> request_close;
};

// Builds the menu bar; the caller packs it above the web view. Bar order:
// File (Settings..., Close, Quit), Edit (Undo, Redo, Cut, Copy, Paste, Select
// All), View (Restore default widths), Window (Minimize, Maximize, Close),
// Help (About). Settings... owns the accelerator Ctrl+,; Close and Quit own
// Ctrl+W and Ctrl+Q. The Edit items only show their keys, so those keys keep
// reaching the page; chosen from the menu they run the web view's editing
// commands. Close and Quit go through host.request_close. Main thread only.
GtkWidget* build_app_menu(const MenuHost& host);

// One activation of the application's own menu item `id`: "open-settings"
// and "restore-default-sidebar-widths" are sent to the page as events of the
// same name; any other id does nothing.
void handle_menu_event(const MenuHost& host, std::string_view id);

}  // namespace solvane
