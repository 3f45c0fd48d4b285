// The dispatcher of the page's commands: the 23 note commands and
// hold_pending_edits (held_edits.h). The page lists the same names with their
// argument keys in webui/model/note-commands.json.
//
// Called on the thread that delivered the message (the window's main thread);
// the worker runs synchronously before it returns. Never throws. One thread
// dispatches, starts and finishes the first load.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "shell/commands/command_message.h"

namespace solvane {

// The answer for one of the commands, or none when the name is none of
// them (the caller then answers command_not_found_error).
// Every command first waits for a first load under way.
std::optional<CommandAnswer> dispatch_command(const CommandMessage& message) noexcept;

// The names dispatch_command answers, in no particular order.
std::vector<std::string_view> dispatched_commands();

// Starts initialize_notes_store on a worker thread (first_load.h) before the
// page asks for it. The next initialize_notes_store takes its answer unless
// the store's folders changed since it began, and then runs afresh; later
// ones always run afresh. Without it (solvane-invoke) the command runs
// directly. Call it once the locale is set, so that the worker's texts are
// the command's: it runs beside the caller from then on.
void start_first_load();

// Waits for a first load under way, if any.
void finish_first_load();

}  // namespace solvane
