#include "shell/commands/command_router.h"

#include <optional>
#include <string>
#include <utility>

#include "shell/commands/dispatcher.h"
#include "shell/commands/json_records.h"
#include "shell/glass_back/glass_back.h"

namespace solvane {

namespace {

struct TooDeep {};

}  // namespace

Payload parse_payload(std::string_view text) {
  // Refused while parsing, before any recursive copy or walk of the value.
  auto limit_depth = [](int depth, nlohmann::ordered_json::parse_event_t event,
                        nlohmann::ordered_json&) {
    using Event = nlohmann::ordered_json::parse_event_t;
    if ((event == Event::object_start || event == Event::array_start) &&
        depth >= kMaxPayloadDepth) {
      throw TooDeep{};
    }
    return true;
  };
  try {
    return nlohmann::ordered_json::parse(text, limit_depth);
  } catch (const TooDeep&) {
    return UnreadablePayload{"the payload is nested deeper than " +
                             std::to_string(kMaxPayloadDepth) + " levels"};
  } catch (const std::exception& e) {
    return UnreadablePayload{std::string("the payload is not valid JSON: ") + e.what()};
  }
}

CommandAnswer route_command(CommandMessage message) {
  const std::string name = message.name;
  std::optional<CommandAnswer> answer;
  if (name.starts_with(kGlassBackPrefix)) {
    message.name.erase(0, kGlassBackPrefix.size());
    answer = glass_back_invoke_handler(message);
  } else if (!name.starts_with("plugin:")) {
    answer = dispatch_command(message);
  }
  return answer ? std::move(*answer) : answer_error(command_not_found_error(name));
}

std::string answer_envelope(CommandAnswer answer) {
  if (answer.ok) {
    // Written around the value in its own buffer: a first load's answer is
    // tens of megabytes, and its writer leaves room at the end.
    std::string envelope = std::move(answer.json);
    envelope.insert(0, "{\"ok\":true,\"value\":");
    envelope += '}';
    return envelope;
  }
  return "{\"ok\":false,\"error\":" + json_text(nlohmann::ordered_json(answer.error)) + "}";
}

}  // namespace solvane
