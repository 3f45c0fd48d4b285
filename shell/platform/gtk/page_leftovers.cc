#include "shell/platform/gtk/page_leftovers.h"

#include <cstdio>
#include <string>
#include <vector>

#include "shell/platform/gtk/main_window.h"

namespace solvane {

int store_what_the_page_left(int status) {
  std::vector<std::string> failures = store_held_edits_after_commands();
  for (const std::string& failure : failures) {
    std::fprintf(stderr, "Could not store an edit of note %s\n", failure.c_str());
  }
  return failures.empty() || status != 0 ? status : 1;
}

}  // namespace solvane
