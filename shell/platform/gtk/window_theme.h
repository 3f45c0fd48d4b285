// The window's theme before the page is there. The page reports its theme
// setting and the colour scheme it shows whenever they change; the window
// keeps them in a small file of the user's state folder and, at the next
// start, gives the web view the page's background and GTK the dark
// preference (for the menu bar) before the first paint.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

#include "shell/commands/command_message.h"

namespace solvane {

struct WindowTheme {
  std::string setting = "auto";  // "auto", "light" or "dark"
  bool dark = false;             // the scheme the page shows
  bool operator==(const WindowTheme&) const = default;
};

// The theme a file holds ("<setting> <light|dark>"); nothing when it holds
// no such line.
std::optional<WindowTheme> parse_window_theme(std::string_view text);
std::string window_theme_text(const WindowTheme& theme);

// Applies the theme saved in `state_folder` to `view` and GTK, and keeps the
// folder for the page's later reports.
void start_window_theme(WebKitWebView* view, std::string state_folder);

// The page's report "plugin:window|set_theme" ({setting, scheme}), named
// `name` in its argument error: applied and saved.
CommandAnswer window_theme_command(const std::string& name, const Payload& payload);

}  // namespace solvane
