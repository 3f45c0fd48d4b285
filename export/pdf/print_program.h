// The program that prints a note's PDF.
//
// `lp` (the CUPS client, found on PATH) is started as `lp PATH` with an argument vector,
// never through a shell, and the command waits for it; what it writes on its
// standard error is the reason a failed print gives. The environment variable SOLVANE_PRINT_PROGRAM names a
// replacement program (tests use it). Thread-safe.
#pragma once

#include <string>

namespace solvane {

inline constexpr const char* kPrintProgramVariable = "SOLVANE_PRINT_PROGRAM";
inline constexpr const char* kDefaultPrintProgram = "lp";

// SOLVANE_PRINT_PROGRAM when set and not empty, else kDefaultPrintProgram.
std::string print_program();

}  // namespace solvane
