// The dispatcher of the page's 23 commands.
//
// Called on the thread that delivered the message (the window's main thread);
// the worker runs synchronously before it returns. Never throws.
#pragma once

#include <optional>

#include "shell/commands/command_message.h"

namespace solvane {

// The answer for one of the 23 commands, or none when the name is none of
// them (the caller then answers command_not_found_error).
std::optional<CommandAnswer> dispatch_command(const CommandMessage& message) noexcept;

}  // namespace solvane
