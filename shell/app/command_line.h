// The program's own options, read before anything else starts.
#pragma once

#include <string>

namespace solvane {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kRefuse };
  Action action = Action::kRun;
  bool automation = false;
  std::string refused;  // the argument that was refused, with kRefuse
};

// Reads argv[1..argc). The first of --help or --version wins; any other
// argument but --automation is refused.
CommandLine read_command_line(int argc, char** argv);

// What --help prints.
std::string help_text();

// What --version prints.
std::string version_text();

}  // namespace solvane
