#include "shell/app/shell_platform.h"

namespace solvane {
Result<int> run_shell(const AppContext&, const ShellOptions&, SetupStep) {
  return error("not available yet");
}
}  // namespace solvane
