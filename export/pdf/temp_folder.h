// The user's private temporary folder for rendered and printed PDFs.
//
// The folder is "solvane" under $XDG_RUNTIME_DIR when that is set, else
// "solvane-{uid}" under the system temporary folder ($TMPDIR, else /tmp).
// It must be a real folder (not a symbolic link) owned by the user with mode
// 0700, so other local users can neither read the files nor plant links.
//
// Thread-compatible; nothing is cached between calls.
#pragma once

#include <filesystem>
#include <string_view>

#include "store/result.h"

namespace solvane {

// The folder, created with mode 0700 when missing; an existing folder of the
// user's own with a wider mode is narrowed to 0700.
// Failure: the operating system's error text, or a text saying the folder is
// a link or belongs to someone else.
Result<std::filesystem::path> private_temp_folder();

// Writes bytes to the file `name` inside the private folder, creating it with
// mode 0600 or replacing its contents. The file is opened without following
// links and must be a regular file. REQUIRES: name is one path component.
// Success: the file's full path. Failure: the operating system's error text.
Result<std::filesystem::path> write_private_temp_file(std::string_view name,
                                                       std::string_view bytes);

}  // namespace solvane
