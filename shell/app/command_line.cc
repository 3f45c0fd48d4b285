#include "shell/app/command_line.h"

#include <string_view>

namespace solvane {

CommandLine read_command_line(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--automation") {
      line.automation = true;
    } else if (arg == "--help" || arg == "-h") {
      if (line.action == CommandLine::Action::kRun) line.action = CommandLine::Action::kHelp;
    } else if (arg == "--version" || arg == "-V") {
      if (line.action == CommandLine::Action::kRun) line.action = CommandLine::Action::kVersion;
    } else if (line.action == CommandLine::Action::kRun) {
      line.action = CommandLine::Action::kRefuse;
      line.refused = arg;
    }
  }
  return line;
}

std::string help_text() {
  return "Usage: solvane [OPTION]\n"
         "Writes and keeps notes as Markdown files in one folder, ~/Documents/Solvane.\n"
         "Started again, it brings the running window to the front.\n"
         "\n"
         "  -h, --help        show this help and exit\n"
         "  -V, --version     show the version and exit\n"
         "      --automation  let a WebDriver session drive the window (tests)\n";
}

std::string version_text() { return "solvane " SOLVANE_VERSION "\n"; }

}  // namespace solvane
