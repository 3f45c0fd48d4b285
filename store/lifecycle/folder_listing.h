// Listing a folder of notes for the lifecycle operations.
#pragma once

#include <filesystem>
#include <vector>

#include "store/result.h"

namespace solvane {

// The entries of `folder` whose names have the extension "md" in any ASCII
// case, in listing order. Fails with the OS error text only when the folder
// itself cannot be opened or read; a failing entry is passed over.
Result<std::vector<std::filesystem::path>> list_markdown_entries(const std::filesystem::path& folder);

// True when `path` names an entry whose metadata can be read (a dangling link
// counts as missing).
bool entry_exists(const std::filesystem::path& path);

}  // namespace solvane
