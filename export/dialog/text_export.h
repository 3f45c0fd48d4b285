// The plain-text form of an exported note. Thread-safe: a pure function.
#pragma once

#include <string>
#include <string_view>

namespace solvane {

// Empty when the body is only white space; otherwise the body without its
// trailing white space and with one "\n" after it. Line endings inside stay
// as they are.
std::string plain_text_export(std::string_view body);

}  // namespace solvane
