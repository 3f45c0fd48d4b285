// Writing a file that must not exist yet (version files, starter notes).
#pragma once

#include <filesystem>
#include <string_view>

namespace solvane {

// Creates `path` exclusively (O_EXCL: also a dangling link or a folder of that
// name makes it fail) and writes `text` directly, without a temporary file.
// Answers 0 or the errno of the failure (EEXIST when the name is taken); a
// partly written file is removed again.
int create_file_exclusive(const std::filesystem::path& path, std::string_view text);

// Creates `path` with `text` whole or not at all: written and flushed under a
// temporary name (never listed as a version), then given the name only while
// it is free. Answers 0 or the errno (EEXIST when the name is taken); nothing
// is left behind on failure.
int create_file_atomic(const std::filesystem::path& path, std::string_view text);

}  // namespace solvane
