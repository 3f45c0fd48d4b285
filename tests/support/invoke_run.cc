#include "tests/support/invoke_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

extern char** environ;

namespace solvane::testing {
namespace {

std::string program() { return std::string(SOLVANE_BINARY_DIR) + "/solvane-invoke"; }

// Spawns the program with its stdin on a pipe (returned in `to_child`) and its
// stdout on `out_fd` (or /dev/null for -1).
pid_t spawn(const std::vector<std::string>& args, int& to_child, int out_fd) {
  std::vector<std::string> all = {program()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int in_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  if (out_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  to_child = in_pipe[1];
  return pid;
}

void write_input(int fd, const std::string& input) {
  ::signal(SIGPIPE, SIG_IGN);
  std::size_t done = 0;
  while (done < input.size()) {
    ssize_t n = ::write(fd, input.data() + done, input.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace

InvokeRun run_invoke(const std::vector<std::string>& args, const std::string& input,
                     std::chrono::milliseconds limit) {
  InvokeRun run;
  int out_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return run;
  int to_child = -1;
  const pid_t pid = spawn(args, to_child, out_pipe[1]);
  ::close(out_pipe[1]);
  if (pid < 0) {
    ::close(out_pipe[0]);
    if (to_child >= 0) ::close(to_child);
    return run;
  }
  write_input(to_child, input);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::array<char, 65536> buffer;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fd{out_pipe[0], POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t n = ::read(out_pipe[0], buffer.data(), buffer.size());
    if (n <= 0) break;
    run.out.append(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(out_pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

pid_t start_invoke(const std::vector<std::string>& args, const std::string& input) {
  int to_child = -1;
  const pid_t pid = spawn(args, to_child, -1);
  if (to_child >= 0) write_input(to_child, input);
  return pid;
}

}  // namespace solvane::testing
