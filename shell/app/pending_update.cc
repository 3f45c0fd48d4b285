// Placeholder until the update task lands.
#include "shell/app/background.h"

namespace solvane {
void spawn_update_check(std::shared_ptr<AppHandle>) {}
}  // namespace solvane
