// Starting a verified update package: the package is an executable installer
// that replaces the installed application.
//
// It is written to a fresh private folder (mode 0700) under $XDG_RUNTIME_DIR,
// else the system temporary folder, and started detached: in its own session,
// with its standard streams on /dev/null, with the path of the running program
// as its one argument. Thread-safe.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/result.h"

namespace solvane {

// Writes exactly `bytes` to a new file (mode 0700) in a new private folder and
// returns its path. Fails with the OS error text; a half-written file is
// removed with its folder.
Result<std::filesystem::path> write_private_installer(std::string_view bytes);

// Starts `program` with `args` (after argv[0]) detached and does not wait for
// it. Fails with the OS error text when it cannot be started.
Status start_detached(const std::filesystem::path& program, const std::vector<std::string>& args);

// write_private_installer, then start_detached with the running program's
// path (or no argument when it cannot be read).
Status install_package(std::string_view verified_bytes);

}  // namespace solvane
