#include "shell/platform/gtk/window_theme.h"

#include <glib/gstdio.h>

#include <nlohmann/json.hpp>

#include "export/dialog/save_dialog.h"

namespace solvane {
namespace {

constexpr char kFileName[] = "window-theme";

struct State {
  WebKitWebView* view = nullptr;
  std::string folder;
  std::optional<WindowTheme> shown;
  bool system_dark = false;  // GTK's own dark preference, kept for "auto"
};

State g_state;

void apply(const WindowTheme& theme) {
  const bool prefer_dark = theme.setting == "auto" ? g_state.system_dark : theme.setting == "dark";
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", prefer_dark,
               nullptr);
  set_save_dialog_dark(theme.dark);
  if (g_state.view == nullptr) return;
  GdkRGBA background;
  gdk_rgba_parse(&background, theme.dark ? "#121516" : "#ffffff");
  webkit_web_view_set_background_color(g_state.view, &background);
}

std::string file_path() { return g_state.folder + "/" + kFileName; }

void save(const WindowTheme& theme) {
  if (g_mkdir_with_parents(g_state.folder.c_str(), 0700) != 0) {
    g_warning("the window theme cannot be saved: %s", g_strerror(errno));
    return;
  }
  const std::string text = window_theme_text(theme);
  GError* failure = nullptr;
  if (!g_file_set_contents(file_path().c_str(), text.c_str(), static_cast<gssize>(text.size()),
                           &failure)) {
    g_warning("the window theme cannot be saved: %s", failure->message);
    g_error_free(failure);
  }
}

}  // namespace

std::optional<WindowTheme> parse_window_theme(std::string_view text) {
  const auto space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  std::string_view setting = text.substr(0, space);
  std::string_view scheme = text.substr(space + 1);
  if (scheme.ends_with('\n')) scheme.remove_suffix(1);
  if (setting != "auto" && setting != "light" && setting != "dark") return std::nullopt;
  if (scheme != "light" && scheme != "dark") return std::nullopt;
  return WindowTheme{std::string(setting), scheme == "dark"};
}

std::string window_theme_text(const WindowTheme& theme) {
  return theme.setting + (theme.dark ? " dark\n" : " light\n");
}

void start_window_theme(WebKitWebView* view, std::string state_folder) {
  g_state.view = view;
  g_state.folder = std::move(state_folder);
  gboolean system_dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &system_dark,
               nullptr);
  g_state.system_dark = system_dark;
  gchar* text = nullptr;
  if (!g_file_get_contents(file_path().c_str(), &text, nullptr, nullptr)) return;
  g_state.shown = parse_window_theme(text);
  g_free(text);
  if (g_state.shown) apply(*g_state.shown);
}

CommandAnswer window_theme_command(const std::string& name, const Payload& payload) {
  const auto* args = std::get_if<nlohmann::ordered_json>(&payload);
  auto member = [&](const char* key) -> std::string {
    if (args == nullptr || !args->is_object()) return {};
    auto it = args->find(key);
    return it != args->end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto theme = parse_window_theme(member("setting") + " " + member("scheme"));
  if (!theme) return answer_error("invalid argument `setting`/`scheme` of command `" + name + "`");
  if (theme != g_state.shown) {
    apply(*theme);
    save(*theme);
    g_state.shown = theme;
  }
  return answer_value("null");
}

}  // namespace solvane
