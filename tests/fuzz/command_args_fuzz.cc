// The dispatcher's reading of JSON arguments: any payload text, read by the
// commands that touch no files (the glass-back commands and
// set_traffic_lights_visible) and by each argument key. Every answer is a
// value or an error text; nothing throws or crashes.
#include <string>

#include "shell/commands/command_args.h"
#include "shell/commands/command_router.h"
#include "tests/fuzz/fuzz_input.h"

using namespace solvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Payload payload = parse_payload(fuzz::as_text(data, size));
  for (const char* name :
       {"plugin:glass-back|show_alert", "plugin:glass-back|set_markdown_bar",
        "plugin:glass-back|share_pdf", "plugin:glass-back|set_chrome", "set_traffic_lights_visible",
        "plugin:glass-back|nothing"}) {
    CommandMessage message{name, payload, std::string("main")};
    const std::string envelope = answer_envelope(route_command(std::move(message)));
    fuzz::require(envelope.starts_with("{\"ok\":"), "an answer envelope");
  }
  const CommandMessage message{"read_note", payload, std::string("main")};
  for (const char* key : {"id", "content", "versionId", "currentContent"}) {
    auto value = read_string_arg(message, key);
    fuzz::require(value.ok() || value.error().starts_with("invalid argument `"),
                  "a string or the argument error");
  }
  auto visible = read_bool_arg(message, "visible");
  fuzz::require(visible.ok() || visible.error().starts_with("invalid argument `"),
                "a boolean or the argument error");
  return 0;
}
