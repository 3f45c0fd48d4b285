// Which commands the page may call.
//
// Built-in and plugin commands are named "plugin:<namespace>|<command>"; the
// application's own commands carry no prefix. Every allowed call must come
// from the embedded page (origin solvane://localhost) in the window "main".
#pragma once

#include <span>
#include <string_view>

namespace solvane {

inline constexpr std::string_view kPageOrigin = "solvane://localhost";

// The resolved list of allowed plugin commands, sorted.
std::span<const std::string_view> allowed_plugin_commands();

// Whether the call may run. `local_page`: the caller is the embedded page.
bool command_allowed(std::string_view command, std::string_view window_label, bool local_page);

// The refusal text for a call that is not allowed.
std::string_view command_refused_error();

// Addresses the link opener may hand to the system: mailto:, tel:, http://
// and https:// (scheme compared without regard to ASCII case).
bool opener_allows_url(std::string_view url);

}  // namespace solvane
