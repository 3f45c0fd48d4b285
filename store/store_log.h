// The store's log: one line on the standard error stream for each thing it
// passes over that the user would miss. Thread-safe.
#pragma once

#include <filesystem>
#include <string_view>

namespace solvane {

// Logs that the note file at `path` is not listed because it cannot be read
// as a note (`cause`: the error text); the file stays on disk.
void log_skipped_note(const std::filesystem::path& path, std::string_view cause);

}  // namespace solvane
