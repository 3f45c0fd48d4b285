// The application menu bar of the main window.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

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

// Builds the menu bar; the caller packs it above the web view.
GtkWidget* build_app_menu(const MenuHost& host);

}  // namespace solvane
