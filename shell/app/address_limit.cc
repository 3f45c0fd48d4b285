#include "shell/app/address_limit.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace solvane {
namespace {

char g_message[256];
std::size_t g_message_length = 0;
bool g_installed = false;
constexpr int kSignals[] = {SIGABRT, SIGSEGV, SIGBUS};

void on_start_failure(int) {
  ssize_t ignored = ::write(STDERR_FILENO, g_message, g_message_length);
  (void)ignored;
  _exit(101);
}

}  // namespace

void explain_start_failures_under_address_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const int written = std::snprintf(
      g_message, sizeof g_message,
      "Solvane could not start: its web engine needs more address space than the limit of %llu MB "
      "(ulimit -v) allows\n",
      static_cast<unsigned long long>(limit.rlim_cur / (1024 * 1024)));
  if (written <= 0) return;
  g_message_length = std::min(static_cast<std::size_t>(written), sizeof g_message - 1);
  struct sigaction action {};
  action.sa_handler = on_start_failure;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signal_number : kSignals) ::sigaction(signal_number, &action, nullptr);
  g_installed = true;
}

void end_start_failure_explanation() {
  if (!g_installed) return;
  g_installed = false;
  for (int signal_number : kSignals) ::signal(signal_number, SIG_DFL);
}

}  // namespace solvane
