#include "export/pdf/print_program.h"

#include <cstdlib>

namespace solvane {

std::string print_program() {
  const char* program = std::getenv(kPrintProgramVariable);
  return program && *program ? std::string(program) : std::string(kDefaultPrintProgram);
}

}  // namespace solvane
