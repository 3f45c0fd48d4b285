// What this machine keeps of a notes folder outside the folder itself, so
// that a program that syncs the folder never carries it to another
// computer: $XDG_STATE_HOME (else ~/.local/state) / the application's
// folder / "folders" / the folder's key. Nothing here touches the file
// system except reading the environment and resolving the folder's path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace solvane {

// The application's own folder name under the state and runtime folders.
inline constexpr std::string_view kStateFolderName = "com.tamberline.solvane";

// 16 hexadecimal digits of the 64-bit FNV-1a hash of `text`: the same text
// gives the same digits on every start.
std::string stable_hex_key(std::string_view text);

// The notes folder's path made absolute and normal (links resolved where
// they exist, no trailing separator).
std::filesystem::path normal_folder_path(const std::filesystem::path& folder);

// stable_hex_key of the folder's normal path.
std::string notes_folder_key(const std::filesystem::path& notes);

// $XDG_STATE_HOME (when set and absolute), else HOME/.local/state, then
// kStateFolderName.
std::filesystem::path application_state_folder();

// application_state_folder() / "folders" / notes_folder_key(notes).
std::filesystem::path machine_state_folder(const std::filesystem::path& notes);

}  // namespace solvane
