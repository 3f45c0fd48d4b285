#include "webui/config/permissions.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "shell/config/app_config.h"

namespace solvane {
namespace {

// The plugin commands the shell answers: the window's own operations
// (window_operation_names in shell/platform/gtk/main_window.h) and the
// glass-back plugin's commands.
constexpr std::array<std::string_view, 11> kAllowed = {
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:glass-back|set_chrome",
    "plugin:glass-back|set_markdown_bar",
    "plugin:glass-back|share_pdf",
    "plugin:glass-back|show_alert",
    "plugin:window|destroy",
    "plugin:window|is_fullscreen",
    "plugin:window|set_size",
    "plugin:window|set_theme",
    "plugin:window|start_dragging",
};

bool starts_with_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::span<const std::string_view> allowed_plugin_commands() { return kAllowed; }

bool command_allowed(std::string_view command, std::string_view window_label, bool local_page) {
  if (!local_page || window_label != kMainWindowLabel) return false;
  if (!command.starts_with("plugin:")) return true;  // the application's own commands
  return std::binary_search(kAllowed.begin(), kAllowed.end(), command);
}

std::string_view command_refused_error() {
  return "command not allowed: the page or window may not call it";
}

bool opener_allows_url(std::string_view url) {
  for (std::string_view scheme : {"mailto:", "tel:", "http://", "https://"}) {
    if (starts_with_ci(url, scheme)) return true;
  }
  return false;
}

}  // namespace solvane
