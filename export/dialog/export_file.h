// Writing an exported file without ever leaving a half-written one.
// Thread-safe.
#pragma once

#include <filesystem>
#include <string_view>

#include "store/result.h"

namespace solvane {

// Writes `bytes` to a new temporary file beside `target`, flushes it and
// renames it over the target, so a failure leaves an existing file as it was.
// A target that is a symbolic link is followed: the file it points to is
// replaced and the link stays. A replaced file's permission bits are kept; a
// new file gets 0666 less the umask. The parent folder is not created.
// Failure: the operating system's error text; the temporary file is removed.
Status write_export_file(const std::filesystem::path& target, std::string_view bytes);

}  // namespace solvane
