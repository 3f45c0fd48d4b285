// solvane-invoke COMMAND [JSON-ARGS | -]
//
// Runs one page command through the window's dispatcher, as the window "main"
// of the embedded page would, and prints the answer envelope on one line.
// With "-" the JSON arguments are read from standard input, for payloads past
// the length of one command-line argument. Exit status 0 for any answer, 2
// for a usage error.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>

#include "shell/commands/command_router.h"
#include "webui/config/permissions.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: solvane-invoke COMMAND [JSON-ARGS | -]\n", stderr);
    return 2;
  }
  std::string arguments = argc == 3 ? argv[2] : "{}";
  if (arguments == "-") {
    arguments.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  solvane::CommandMessage message{argv[1], solvane::parse_payload(arguments), std::string("main")};
  solvane::CommandAnswer answer =
      solvane::command_allowed(message.name, "main", true)
          ? solvane::route_command(std::move(message))
          : solvane::answer_error(std::string(solvane::command_refused_error()));
  std::printf("%s\n", solvane::answer_envelope(std::move(answer)).c_str());
  return 0;
}
