// Placeholders until the watcher and the update task land.
#include "shell/app/background.h"

namespace solvane {

void spawn_notes_watcher(std::shared_ptr<AppHandle>) {}
void spawn_update_check(std::shared_ptr<AppHandle>) {}

}  // namespace solvane
