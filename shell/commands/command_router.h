// Routes one permitted command of the page to its handler and writes the
// answer envelope that travels back to the page. Used by the window's bridge
// and by solvane-invoke, so both answer exactly alike. Never throws.
#pragma once

#include <string>
#include <string_view>

#include "shell/commands/command_message.h"

namespace solvane {

// Parses payload text as JSON; malformed text or invalid UTF-8 gives an
// UnreadablePayload (answered as an argument error by commands with keys).
Payload parse_payload(std::string_view text);

// The answer of an application or glass-back command; the shell's not-found
// error for any other name. Window and event operations are the platform's.
CommandAnswer route_command(const CommandMessage& message);

// {"ok":true,"value":…} or {"ok":false,"error":"…"} on one line.
std::string answer_envelope(const CommandAnswer& answer);

}  // namespace solvane
