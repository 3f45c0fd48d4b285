#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Ran {
  int status = -1;
  std::string out;  // standard output and error together
};

// The built application with `args`, with no display so that a run that
// went past its options could not open a window.
Ran run_app(const std::string& args) {
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY " SOLVANE_BINARY_DIR "/solvane " + args + " 2>&1";
  Ran ran;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return ran;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ran.out.append(buffer, n);
  const int status = ::pclose(pipe);
  if (WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  return ran;
}

TEST(CommandLine, HelpAndVersionPrintAndEndAndOtherArgumentsAreRefused) {
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"--help", 0, "Usage: solvane [OPTION]"},
      {"-h", 0, "--version"},
      {"--version", 0, "solvane " SOLVANE_VERSION "\n"},
      {"-V --bogus", 0, "solvane " SOLVANE_VERSION "\n"},
      {"--bogus", 2, "solvane: '--bogus' is not an option (solvane --help lists them)\n"},
      {"notes.md", 2, "solvane: 'notes.md' is not an option"},
  };
  for (const Case& c : cases) {
    const Ran ran = run_app(c.args);
    EXPECT_EQ(ran.status, c.status) << c.args << ": " << ran.out;
    EXPECT_NE(ran.out.find(c.says), std::string::npos) << c.args << ": " << ran.out;
  }
}

}  // namespace
