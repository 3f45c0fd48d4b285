// Showing a note's file in the desktop file manager.
//
// Asks the session bus service org.freedesktop.FileManager1 to ShowItems the
// file (its escaped file:// URI, never a shell command line); where no such
// service is there, opens the containing folder with its default handler.
// Blocks the calling (command) thread until the file manager has answered.
#pragma once

#include <filesystem>

#include "store/result.h"

namespace solvane {

// How revealing a file went. kServiceMissing: no session bus or no file
// manager service on it, so the caller may fall back. kRefused: the service
// answered with an error.
enum class RevealOutcome { kShown, kServiceMissing, kRefused };

// Calls org.freedesktop.FileManager1.ShowItems on a private connection to the
// session bus with the one URI of `file` (absolute) and an empty start-up id.
RevealOutcome show_items_over_dbus(const std::filesystem::path& file);

// Opens `folder` with the default handler for folders. Fails with the
// launcher's error text.
Status open_folder_with_default_handler(const std::filesystem::path& folder);

// The worker (show_note_in_file_manager) is declared in store/store_commands.h.

}  // namespace solvane
