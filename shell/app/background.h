// The two pieces of background work the setup step starts.
#pragma once

#include <memory>

#include "shell/app/app_handle.h"

namespace solvane {

// Starts the folder watcher thread; its events reach the page through `app`.
// A failure to create the thread is fatal (status 101).
void spawn_notes_watcher(std::shared_ptr<AppHandle> app);

// Starts the update task on its own detached thread; failures end it silently.
void spawn_update_check(std::shared_ptr<AppHandle> app);

}  // namespace solvane
