// Placeholder until the folder watcher lands.
#include "shell/app/background.h"

namespace solvane {
void spawn_notes_watcher(std::shared_ptr<AppHandle>) {}
}  // namespace solvane
