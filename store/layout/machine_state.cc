#include "store/layout/machine_state.h"

#include <cstdlib>
#include <system_error>

namespace solvane {

std::string stable_hex_key(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string key(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) key[i] = kDigits[hash & 0xf];
  return key;
}

std::filesystem::path normal_folder_path(const std::filesystem::path& folder) {
  std::error_code failed;
  std::filesystem::path normal = std::filesystem::weakly_canonical(folder, failed).lexically_normal();
  if (failed) normal = folder.lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path()) normal = normal.parent_path();
  return normal;
}

std::string notes_folder_key(const std::filesystem::path& notes) {
  return stable_hex_key(normal_folder_path(notes).string());
}

std::filesystem::path application_state_folder() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  std::filesystem::path base;
  if (xdg != nullptr && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home != nullptr ? home : "/") / ".local" / "state";
  }
  return base / std::string(kStateFolderName);
}

std::filesystem::path machine_state_folder(const std::filesystem::path& notes) {
  return application_state_folder() / "folders" / notes_folder_key(notes);
}

}  // namespace solvane
