// Reading a command's arguments from its payload, in order, with the
// shell's argument errors. Shared by the dispatcher and the glass-back plugin.
#pragma once

#include <string>
#include <string_view>

#include "shell/commands/command_message.h"
#include "store/result.h"

namespace solvane {

// The string member `key` of the payload, taken unchanged (the empty string
// included). Fails with the argument error naming `key` and the command.
Result<std::string> read_string_arg(const CommandMessage& message, std::string_view key);

// The boolean member `key` of the payload (JSON true or false only).
Result<bool> read_bool_arg(const CommandMessage& message, std::string_view key);

// The label of the calling window; fails when the sender is not a window's
// web view.
Result<std::string> read_calling_window(const CommandMessage& message);

}  // namespace solvane
