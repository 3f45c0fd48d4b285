// The running application as background work sees it: events to the page and
// the way to end the application. Implemented by the platform layer; safe to
// call from any thread (calls hop to the main thread).
#pragma once

#include <string>

namespace solvane {

class AppHandle {
 public:
  virtual ~AppHandle() = default;
  // Emits a named event with its JSON payload text to the main window's page.
  virtual void emit(const std::string& event, const std::string& json_payload) = 0;
  // Ends the application through the main window's close path (the page
  // saves first), forcing the exit after a short grace period.
  virtual void request_exit(int status) = 0;
};

}  // namespace solvane
