// The page's tag customization: one opaque text file, `tag-customization.json`
// in the metadata folder, never parsed by the store. Runs on the command
// thread; the watcher never looks into the metadata folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace solvane {

inline constexpr std::string_view kTagCustomizationFileName = "tag-customization.json";
// What a missing file stands for.
inline constexpr std::string_view kEmptyTagCustomization = "{}";

// notes / .solvane / tag-customization.json
std::filesystem::path tag_customization_path(const std::filesystem::path& notes);

// The workers (read_tag_customization, write_tag_customization) are declared
// in store/store_commands.h.

}  // namespace solvane
