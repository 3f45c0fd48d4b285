#include "store/store_errors.h"

#include <system_error>

namespace solvane {

std::string error_text(std::string_view phrase, std::string_view cause) {
  std::string out(phrase);
  if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, cause);
  return out;
}

Error command_error(std::string_view phrase, std::string_view cause) {
  return error(error_text(phrase, cause));
}

std::string os_error_text(int errno_value) {
  return std::error_code(errno_value, std::system_category()).message();
}

}  // namespace solvane
