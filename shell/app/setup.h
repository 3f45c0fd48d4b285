// The setup step: starts the background work once the main window exists.
#pragma once

#include <memory>

#include "shell/app/app_handle.h"

namespace solvane {

// Starts the folder watcher thread, then the start-up update task, each with
// its own handle. Called once per process, on the main thread.
void setup_app(std::shared_ptr<AppHandle> app);

}  // namespace solvane
