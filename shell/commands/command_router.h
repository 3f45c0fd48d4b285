// Routes one permitted command of the page to its handler and writes the
// answer envelope that travels back to the page. Used by the window's bridge
// and by solvane-invoke, so both answer exactly alike. Never throws.
#pragma once

#include <string>
#include <string_view>

#include "shell/commands/command_message.h"

namespace solvane {

// Arrays and objects nested deeper than this are refused: the page's
// payloads are flat objects, and deep values would exhaust the stack of
// every recursive walk over them.
inline constexpr int kMaxPayloadDepth = 64;

// Parses payload text as JSON; malformed text, invalid UTF-8 or nesting
// beyond kMaxPayloadDepth gives an UnreadablePayload (answered as an argument
// error by commands with keys).
Payload parse_payload(std::string_view text);

// The answer of an application or glass-back command; the shell's not-found
// error for any other name. Window and event operations are the platform's.
// Takes the message by value so that callers move it in: the payload is
// never copied.
CommandAnswer route_command(CommandMessage message);

// {"ok":true,"value":…} or {"ok":false,"error":"…"} on one line. Takes the
// answer by value so that callers move it in: the value's text is not copied.
std::string answer_envelope(CommandAnswer answer);

}  // namespace solvane
