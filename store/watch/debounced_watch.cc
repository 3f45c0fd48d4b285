#include "store/watch/debounced_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace solvane {

namespace {

constexpr std::uint32_t kWatchMask = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB |
                                     IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF |
                                     IN_ONLYDIR;

}  // namespace

WatchStop::WatchStop() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WatchStop::~WatchStop() {
  if (m_fd >= 0) close(m_fd);
}

void WatchStop::request() const {
  std::uint64_t one = 1;
  // A full counter still leaves the fd readable, so a failed write is fine.
  [[maybe_unused]] ssize_t n = write(m_fd, &one, sizeof one);
}

Result<std::unique_ptr<DebouncedWatch>> DebouncedWatch::open(const std::filesystem::path& folder,
                                                             std::chrono::milliseconds debounce) {
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return error(std::strerror(errno));
  if (inotify_add_watch(fd, folder.c_str(), kWatchMask) < 0) {
    int saved = errno;
    close(fd);
    return error(std::strerror(saved));
  }
  return std::unique_ptr<DebouncedWatch>(new DebouncedWatch(folder, debounce, fd));
}

DebouncedWatch::DebouncedWatch(std::filesystem::path folder, std::chrono::milliseconds debounce,
                               int fd)
    : m_folder(std::move(folder)), m_debounce(debounce), m_fd(fd) {}

DebouncedWatch::~DebouncedWatch() { close(m_fd); }

std::optional<std::vector<std::filesystem::path>> DebouncedWatch::next_batch(
    const WatchStop* stop) {
  for (;;) {
    Clock::time_point now = Clock::now();
    std::vector<std::filesystem::path> due = take_due(now);
    if (!due.empty()) return due;
    if (m_folder_gone && m_pending.empty()) return std::nullopt;

    int timeout_ms = -1;
    if (!m_pending.empty()) {
      Clock::time_point next = Clock::time_point::max();
      for (const auto& [name, pending] : m_pending) next = std::min(next, pending.due);
      auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
      timeout_ms = static_cast<int>(std::max<std::int64_t>(wait.count(), 0));
    }

    pollfd fds[2] = {{m_fd, POLLIN, 0}, {stop != nullptr ? stop->fd() : -1, POLLIN, 0}};
    int ready = poll(fds, 2, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (fds[1].revents != 0) return std::nullopt;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return std::nullopt;
    if ((fds[0].revents & POLLIN) && !drain_events()) return std::nullopt;
  }
}

bool DebouncedWatch::drain_events() {
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    if (n == 0) return false;
    Clock::time_point due = Clock::now() + m_debounce;
    for (char* p = buffer; p < buffer + n;) {
      auto* event = reinterpret_cast<inotify_event*>(p);
      p += sizeof(inotify_event) + event->len;
      if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
        // The folder was removed, renamed away or its file system unmounted.
        m_folder_gone = true;
        continue;
      }
      if (event->len == 0) continue;  // an event of the folder itself, or an overflow
      std::string name(event->name);  // NUL-padded by the kernel
      auto [it, inserted] = m_pending.try_emplace(std::move(name), Pending{due, m_next_order});
      if (inserted) {
        ++m_next_order;
      } else {
        it->second.due = due;
        it->second.order = m_next_order++;
      }
    }
  }
}

std::vector<std::filesystem::path> DebouncedWatch::take_due(Clock::time_point now) {
  std::vector<std::pair<Pending, std::string>> due;
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    if (it->second.due <= now) {
      due.emplace_back(it->second, it->first);
      it = m_pending.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(),
            [](const auto& a, const auto& b) { return a.first.order < b.first.order; });
  std::vector<std::filesystem::path> paths;
  paths.reserve(due.size());
  for (auto& [pending, name] : due) paths.push_back(m_folder / name);
  return paths;
}

}  // namespace solvane
