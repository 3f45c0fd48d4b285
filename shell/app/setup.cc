#include "shell/app/setup.h"

#include "shell/app/background.h"

namespace solvane {

void setup_app(std::shared_ptr<AppHandle> app) {
  spawn_notes_watcher(app);
  spawn_update_check(app);
}

}  // namespace solvane
