// Placeholder until the dispatcher lands.
#include "shell/commands/dispatcher.h"
#include "shell/glass_back/glass_back.h"

namespace solvane {

std::string command_not_found_error(const std::string& name) {
  return "Command " + name + " not found";
}

std::optional<CommandAnswer> dispatch_command(const CommandMessage&) noexcept { return std::nullopt; }
std::optional<CommandAnswer> glass_back_invoke_handler(const CommandMessage&) noexcept {
  return std::nullopt;
}

}  // namespace solvane
