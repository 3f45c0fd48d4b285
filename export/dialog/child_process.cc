#include "export/dialog/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "store/store_errors.h"
#include "store/layout/file_descriptor.h"

extern char** environ;

namespace solvane {
namespace {

struct Pipe {
  FileDescriptor read;
  FileDescriptor write;
};

int open_pipe(Pipe& p) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  *p.read.out() = fds[0];
  *p.write.out() = fds[1];
  return 0;
}

class SpawnActions {
 public:
  SpawnActions() { m_error = posix_spawn_file_actions_init(&m_actions); }
  ~SpawnActions() {
    if (m_error == 0) posix_spawn_file_actions_destroy(&m_actions);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  posix_spawn_file_actions_t* get() { return &m_actions; }
  int error() const { return m_error; }

 private:
  posix_spawn_file_actions_t m_actions;
  int m_error;
};

// Reads both pipes to their ends without letting either fill up.
int drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        fds[i].fd = -1;
        --open;
      } else if (errno != EINTR && errno != EAGAIN) {
        return errno;
      }
    }
  }
  return 0;
}

int wait_for(pid_t pid, int& exit_code) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return 0;
}

// This process's environment with the entries of `env` in place of their
// names' own; the strings live in `env` and `environ`.
std::vector<char*> child_environment(const std::vector<std::string>& env) {
  std::vector<char*> out;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const std::string& own : env) replaced = replaced || own.starts_with(std::string(name) + "=");
    if (!replaced) out.push_back(*entry);
  }
  for (const std::string& own : env) out.push_back(const_cast<char*>(own.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

Result<ChildOutput> run_captured(const std::string& program, const std::vector<std::string>& args,
                                 const std::vector<std::string>& env) {
  Pipe out, err;
  if (int e = open_pipe(out)) return error(os_error_text(e));
  if (int e = open_pipe(err)) return error(os_error_text(e));

  SpawnActions actions;
  if (actions.error()) return error(os_error_text(actions.error()));
  int e = posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!e) e = posix_spawn_file_actions_adddup2(actions.get(), out.write.get(), STDOUT_FILENO);
  if (!e) e = posix_spawn_file_actions_adddup2(actions.get(), err.write.get(), STDERR_FILENO);
  if (e) return error(os_error_text(e));

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  std::vector<char*> envp = child_environment(env);
  e = posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), envp.data());
  if (e) return error(os_error_text(e));
  out.write.reset();
  err.write.reset();

  ChildOutput result;
  const int read_error = drain(out.read.get(), err.read.get(), result.out, result.err);
  out.read.reset();  // a child still writing after a read error gets EPIPE, not a full pipe
  err.read.reset();
  const int wait_error = wait_for(pid, result.exit_code);
  if (read_error) return error(os_error_text(read_error));
  if (wait_error) return error(os_error_text(wait_error));
  return result;
}

}  // namespace solvane
