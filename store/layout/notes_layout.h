// Where the store keeps things: the notes folder and the folders below it.
//
// The notes folder holds the live notes (*.md). Below it: `archived` (visible)
// and the metadata folder `.solvane` with `recently-deleted` and `versions`
// (one folder per note); the sync-base copies (one per note, "<key>.md") lie
// in this computer's state folder for the notes folder (machine_state.h). Nothing here
// touches the file system except notes_folder reading the environment.
// Thread-safe: free functions without state.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/result.h"

namespace solvane {

inline constexpr std::string_view kArchivedFolderName = "archived";
inline constexpr std::string_view kMetaFolderName = ".solvane";
inline constexpr std::string_view kRecentlyDeletedFolderName = "recently-deleted";
inline constexpr std::string_view kSyncBaseFolderName = "sync-base";
inline constexpr std::string_view kVersionsFolderName = "versions";

// HOME (else USERPROFILE) / Documents / Solvane. Nothing is created or tested.
// Fails with kNoHomeFolder when neither variable is set.
Result<std::filesystem::path> notes_folder();

// notes / archived
std::filesystem::path archived_folder(const std::filesystem::path& notes);
// notes / .solvane
std::filesystem::path meta_folder(const std::filesystem::path& notes);
// notes / .solvane / recently-deleted
std::filesystem::path recently_deleted_folder(const std::filesystem::path& notes);
// machine_state_folder(notes) / sync-base: what this process knows of each
// note's ancestor is this computer's own, never carried by a sync program.
std::filesystem::path sync_base_folder(const std::filesystem::path& notes);
// notes / .solvane / sync-base, where earlier versions kept the copies.
std::filesystem::path synced_sync_base_folder(const std::filesystem::path& notes);

// True when `id` may become part of a file name: it holds none of "/", "\",
// ":" and no control character (U+0000-U+001F, U+007F-U+009F). Other ids never
// name a file; they are found only by scanning the front matter.
bool id_can_name_file(std::string_view id);

// The one key of a note's sync-base copy: the id itself when
// id_can_name_file(id) and it is at most 200 bytes long; for any other id ":"
// and the SHA-256 of the id in hex, so that every note has a copy of its own
// and its saves merge. The save path, set_sync_base, store start-up and the
// watcher all key copies with this.
std::optional<std::string> sync_base_key(std::string_view id);

// The SHA-256 of `id` in lower-case hex: what names the sync-base copy and
// the versions folder of an id that cannot name them itself.
std::string id_digest(std::string_view id);

// sync_base_folder(notes) / key + ".md"; none when the key is neither one
// sync_base_key hashed nor one that can name a file (id_can_name_file).
// Reading a none copy finds nothing and
// writing or removing it does nothing.
std::optional<std::filesystem::path> sync_base_path(const std::filesystem::path& notes,
                                                    std::string_view key);

// Creates the notes folder with its missing ancestors; fails with "Could not
// create notes folder: {}" and the operating system's text.
Status create_notes_folder(const std::filesystem::path& notes);

// notes / .solvane / versions / key. Callers pass sanitize_file_stem(id).
std::filesystem::path versions_folder(const std::filesystem::path& notes, std::string_view key);

}  // namespace solvane
