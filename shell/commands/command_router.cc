#include "shell/commands/command_router.h"

#include "shell/commands/dispatcher.h"
#include "shell/commands/json_records.h"
#include "shell/glass_back/glass_back.h"

namespace solvane {

Payload parse_payload(std::string_view text) {
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const std::exception& e) {
    return UnreadablePayload{e.what()};
  }
}

CommandAnswer route_command(const CommandMessage& message) {
  if (message.name.starts_with(kGlassBackPrefix)) {
    CommandMessage inner = message;
    inner.name = message.name.substr(kGlassBackPrefix.size());
    if (auto answer = glass_back_invoke_handler(inner)) return *answer;
  } else if (!message.name.starts_with("plugin:")) {
    if (auto answer = dispatch_command(message)) return *answer;
  }
  return answer_error(command_not_found_error(message.name));
}

std::string answer_envelope(const CommandAnswer& answer) {
  if (answer.ok) return "{\"ok\":true,\"value\":" + answer.json + "}";
  return "{\"ok\":false,\"error\":" + json_text(nlohmann::ordered_json(answer.error)) + "}";
}

}  // namespace solvane
