#include "shell/glass_back/glass_back.h"

#include <string_view>

#include "shell/commands/command_args.h"

namespace solvane {
namespace {

// Reads the keys in order: 's' a string, 'b' a boolean. The first failure
// answers its argument error; otherwise the command does nothing here.
CommandAnswer check_args(const CommandMessage& m,
                         std::initializer_list<std::pair<std::string_view, char>> keys) {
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

std::optional<CommandAnswer> glass_back_invoke_handler(const CommandMessage& m) noexcept {
  try {
    if (m.name == "show_alert") return check_args(m, {{"title", 's'}, {"message", 's'}});
    if (m.name == "set_markdown_bar") return check_args(m, {{"visible", 'b'}});
    if (m.name == "share_pdf") return check_args(m, {{"path", 's'}});
    if (m.name == "set_chrome") {
      return check_args(m, {{"pane", 's'}, {"backLabel", 's'}, {"restorable", 'b'}});
    }
  } catch (...) {
    return answer_error("command " + m.name + " failed");
  }
  return std::nullopt;
}

}  // namespace solvane
