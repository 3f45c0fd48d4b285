#include "store/layout/open_writers.h"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <thread>

namespace solvane {

namespace {

OpenWriters probe(int fd) {
  // A writer opening the file while the lease is held sends its holder a
  // signal; SIGURG is ignored unless handled, where SIGIO would end the
  // process.
  if (::fcntl(fd, F_SETSIG, SIGURG) != 0) return OpenWriters::kUnknown;
  if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    return OpenWriters::kNone;
  }
  return errno == EAGAIN ? OpenWriters::kSome : OpenWriters::kUnknown;
}

}  // namespace

OpenWriters wait_for_open_writers(int fd, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    const OpenWriters found = probe(fd);
    if (found != OpenWriters::kSome || Clock::now() >= deadline) return found;
    // Writers that are not done yet are mostly between one write and their
    // close; no event tells when the last of them closes.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace solvane
