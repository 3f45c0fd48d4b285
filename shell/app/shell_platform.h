// What the application assembly asks of the platform layer (GTK/WebKitGTK,
// in shell/platform/gtk). No toolkit types cross this header.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/app/app_handle.h"
#include "shell/config/app_config.h"
#include "store/result.h"

namespace solvane {

struct ShellOptions {
  bool automation = false;  // allow WebKit automation of the main web view
  // The id the application registers on the session bus and with the
  // session manager; a second launch with the same id hands over to the
  // running instance (not under automation: a driver starts instances of
  // its own).
  std::string application_id;
  // Called once the instance knows it is the only one on the session bus,
  // before toolkit_ready; an error ends the start with that message.
  std::function<Status()> claim_folder;
  // Called on the main thread once the toolkit is up (the display open, the
  // locale set), before the window is made.
  std::function<void()> toolkit_ready;
};

// Called once, when the main window exists.
using SetupStep = std::function<void(std::shared_ptr<AppHandle>)>;

// Opens the main window from `context`, calls `setup` and runs the event loop
// until the application ends. Errors, as the whole fatal message: "error
// while running the application: …" when the display cannot be opened,
// "setting up the application failed: …" when the window cannot be created.
Result<int> run_shell(const AppContext& context, const ShellOptions& options, SetupStep setup);

}  // namespace solvane
