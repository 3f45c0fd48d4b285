// Store start-up: initialize_notes_store (store/store_commands.h) makes sure
// the notes folder exists, writes the starter notes into a store whose three
// folders hold no note, gives every note without an id one, purges Recently
// Deleted entries 30 days old or older, repairs duplicate ids, seeds the
// sync-base copies and answers one StoreSnapshot.
//
// Runs on the command thread, or on the first load's worker while every
// command waits for it (shell/commands/first_load.h); keeps no state and is
// safe to call again: a second call on an unchanged folder writes nothing.
#pragma once

#include <cstdint>
#include <filesystem>

#include "store/records.h"
#include "store/result.h"

namespace solvane {

// initialize_notes_store for the notes folder `notes` as notes_folder()
// resolved it; reads no environment.
Result<StoreSnapshot> initialize_notes_store_at(const std::filesystem::path& notes);

// Recently Deleted entries this old (ms) or older are removed at start-up.
inline constexpr std::int64_t kDeletedLifetimeMs = 2'592'000'000;  // 30 days

// Length of the cloud placeholder ending ".md.icloud".
inline constexpr std::size_t kCloudPlaceholderEndingSize = 10;

}  // namespace solvane
