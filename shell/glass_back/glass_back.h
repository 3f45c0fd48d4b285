// The glass-back plugin: four commands for native elements of touch screens,
// which check their arguments and do nothing on this platform.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "shell/commands/command_message.h"

namespace solvane {

inline constexpr std::string_view kGlassBackPrefix = "plugin:glass-back|";

// The plugin's command names, without the prefix.
std::vector<std::string_view> glass_back_commands();

// Handles a message whose name is the command name without the plugin prefix.
// None when the name is not one of the plugin's commands.
std::optional<CommandAnswer> glass_back_invoke_handler(const CommandMessage& message) noexcept;

}  // namespace solvane
