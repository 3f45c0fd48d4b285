#include "shell/commands/command_args.h"

namespace solvane {
namespace {

using json = nlohmann::ordered_json;

Error argument_error(const CommandMessage& message, std::string_view key, std::string_view reason) {
  return error("invalid argument `" + std::string(key) + "` of command `" + message.name +
               "`: " + std::string(reason));
}

std::string_view type_name(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean";
    case json::value_t::string: return "string";
    case json::value_t::array: return "array";
    case json::value_t::object: return "object";
    case json::value_t::binary: return "binary";
    case json::value_t::discarded: return "discarded";
    default: return "number";
  }
}

// The member `key`, or the argument error for a payload that has none.
Result<const json*> member(const CommandMessage& message, std::string_view key) {
  if (const auto* raw = std::get_if<RawPayload>(&message.payload)) {
    (void)raw;
    return argument_error(message, key, "the payload is raw bytes, not a JSON object");
  }
  if (const auto* bad = std::get_if<UnreadablePayload>(&message.payload)) {
    return argument_error(message, key, bad->reason);
  }
  const json& payload = std::get<json>(message.payload);
  if (!payload.is_object()) {
    return argument_error(message, key,
                          "invalid type: " + std::string(type_name(payload)) +
                              ", expected an object holding the arguments");
  }
  auto it = payload.find(std::string(key));
  if (it == payload.end()) return argument_error(message, key, "missing required key");
  return &*it;
}

}  // namespace

Result<std::string> read_string_arg(const CommandMessage& message, std::string_view key) {
  auto value = member(message, key);
  if (!value.ok()) return std::move(value).take_error();
  const json& v = **value;
  if (!v.is_string()) {
    return argument_error(message, key,
                          "invalid type: " + std::string(type_name(v)) + ", expected a string");
  }
  return v.get<std::string>();
}

Result<bool> read_bool_arg(const CommandMessage& message, std::string_view key) {
  auto value = member(message, key);
  if (!value.ok()) return std::move(value).take_error();
  const json& v = **value;
  if (!v.is_boolean()) {
    return argument_error(message, key,
                          "invalid type: " + std::string(type_name(v)) + ", expected a boolean");
  }
  return v.get<bool>();
}

Result<std::string> read_calling_window(const CommandMessage& message) {
  if (!message.window_label) {
    return error("command `" + message.name +
                 "`: the calling web view is not the web view of a window");
  }
  return *message.window_label;
}

}  // namespace solvane
