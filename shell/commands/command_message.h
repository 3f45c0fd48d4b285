// One command call of the page as the command layer sees it.
//
// The platform layer builds a CommandMessage from the web view's message,
// checks its permission, and hands it to a handler (dispatch_command for the
// application's own commands, glass_back_invoke_handler for the plugin). A
// handler answers once: the JSON text of the value, or an error text.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace solvane {

struct RawPayload {
  std::vector<unsigned char> bytes;
};

// The payload failed to parse as JSON (malformed text, invalid UTF-8) or was
// nested too deeply; `reason` says which, as the argument error shows it.
struct UnreadablePayload {
  std::string reason;
};

using Payload = std::variant<nlohmann::ordered_json, RawPayload, UnreadablePayload>;

struct CommandMessage {
  std::string name;  // as the page sent it, matched exactly
  Payload payload;
  // Label of the window whose web view sent the message; none when the
  // sender is not a window's web view.
  std::optional<std::string> window_label;
};

struct CommandAnswer {
  bool ok = false;
  std::string json;   // ok: the value as compact JSON text
  std::string error;  // !ok: the error text (the page's call fails with it)
};

inline CommandAnswer answer_value(std::string json) { return {true, std::move(json), {}}; }
inline CommandAnswer answer_error(std::string text) { return {false, {}, std::move(text)}; }

// The shell's not-found text for a command that no handler takes.
std::string command_not_found_error(const std::string& name);

}  // namespace solvane
