#include "shell/glass_back/glass_back.h"

#include <string_view>
#include <utility>
#include <vector>

#include "shell/commands/command_args.h"

namespace solvane {
namespace {

// An argument key: 's' a string, 'b' a boolean.
struct Key {
  std::string_view name;
  char kind;
};

// Each command reads its keys in order; none does anything more here.
const std::vector<std::pair<std::string_view, std::vector<Key>>>& commands() {
  static const std::vector<std::pair<std::string_view, std::vector<Key>>> table = {
      {"set_chrome", {{"pane", 's'}, {"backLabel", 's'}, {"restorable", 'b'}}},
      {"set_markdown_bar", {{"visible", 'b'}}},
      {"share_pdf", {{"path", 's'}}},
      {"show_alert", {{"title", 's'}, {"message", 's'}}},
  };
  return table;
}

// The first key that cannot be read answers its argument error.
CommandAnswer check_args(const CommandMessage& m, const std::vector<Key>& keys) {
  for (const auto& [key, kind] : keys) {
    if (kind == 's') {
      auto v = read_string_arg(m, key);
      if (!v.ok()) return answer_error(v.error());
    } else {
      auto v = read_bool_arg(m, key);
      if (!v.ok()) return answer_error(v.error());
    }
  }
  return answer_value("null");
}

}  // namespace

std::vector<std::string_view> glass_back_commands() {
  std::vector<std::string_view> names;
  for (const auto& [name, keys] : commands()) names.push_back(name);
  return names;
}

std::optional<CommandAnswer> glass_back_invoke_handler(const CommandMessage& m) noexcept {
  try {
    for (const auto& [name, keys] : commands()) {
      if (m.name == name) return check_args(m, keys);
    }
  } catch (...) {
    return answer_error("command " + m.name + " failed");
  }
  return std::nullopt;
}

}  // namespace solvane
