// A temporary HOME for one test: created fresh, set as HOME, removed after.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace solvane::testing {

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& home() const { return m_home; }
  // HOME/Documents/Solvane (not created).
  std::filesystem::path notes() const { return m_home / "Documents" / "Solvane"; }

 private:
  std::filesystem::path m_home;
  std::string m_previous;
  bool m_had_previous = false;
  std::optional<std::string> m_previous_state;  // XDG_STATE_HOME, unset meanwhile
};

// Whole file as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// Writes bytes, creating parent folders. REQUIRES: the write succeeds.
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace solvane::testing
