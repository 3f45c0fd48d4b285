#include "tests/support/temp_home.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace solvane::testing {

TempHome::TempHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "solvane-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_home = pattern;
  if (const char* old = getenv("HOME")) {
    m_previous = old;
    m_had_previous = true;
  }
  setenv("HOME", m_home.c_str(), 1);
  // This computer's state for a folder goes below the temporary HOME too.
  if (const char* state = getenv("XDG_STATE_HOME")) m_previous_state = state;
  unsetenv("XDG_STATE_HOME");
}

TempHome::~TempHome() {
  if (m_had_previous) {
    setenv("HOME", m_previous.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  if (m_previous_state) setenv("XDG_STATE_HOME", m_previous_state->c_str(), 1);
  std::error_code ignored;
  std::filesystem::remove_all(m_home, ignored);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("write failed: " + path.string());
}

}  // namespace solvane::testing
