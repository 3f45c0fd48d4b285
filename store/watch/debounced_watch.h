// A debounced watch of one folder (without its sub-folders) through inotify.
//
// Every entry directly inside the folder that is created, changed (content or
// metadata), moved in, moved out or removed becomes due once no further change
// of the same path has come for the debounce time; a path's timer restarts on
// each change. Paths that fall due together are delivered as one batch, each
// path once. For a move within the folder both the old and the new path are
// delivered. The kind of change is not kept.
//
// Not thread-safe: one thread owns a DebouncedWatch. WatchStop may be
// requested from any thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/result.h"

namespace solvane {

// A stop request that wakes a waiting watch (an eventfd). Once requested it
// stays requested.
class WatchStop {
 public:
  WatchStop();
  ~WatchStop();
  WatchStop(const WatchStop&) = delete;
  WatchStop& operator=(const WatchStop&) = delete;

  // REQUIRES: valid(). Safe from any thread, any number of times.
  void request() const;
  bool valid() const { return m_fd >= 0; }
  int fd() const { return m_fd; }

 private:
  int m_fd = -1;
};

class DebouncedWatch {
 public:
  // Starts watching `folder`. Fails with the OS error text when inotify is
  // unavailable or `folder` is not a folder that can be watched.
  static Result<std::unique_ptr<DebouncedWatch>> open(const std::filesystem::path& folder,
                                                      std::chrono::milliseconds debounce);
  ~DebouncedWatch();
  DebouncedWatch(const DebouncedWatch&) = delete;
  DebouncedWatch& operator=(const DebouncedWatch&) = delete;

  // Blocks until a batch is due and answers its paths (the folder joined with
  // each entry name) in the order they fell due. None when the watch has
  // ended: `stop` was requested, the folder itself went away (after the paths
  // already seen are delivered) or reading the watch failed. A lost-events
  // overflow of the kernel queue is skipped like an error batch.
  std::optional<std::vector<std::filesystem::path>> next_batch(const WatchStop* stop);

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    Clock::time_point due;
    std::uint64_t order;
  };

  DebouncedWatch(std::filesystem::path folder, std::chrono::milliseconds debounce, int fd);
  // Reads every queued inotify event; false when the watch has ended.
  bool drain_events();
  std::vector<std::filesystem::path> take_due(Clock::time_point now);

  std::filesystem::path m_folder;
  std::chrono::milliseconds m_debounce;
  int m_fd;
  bool m_folder_gone = false;
  std::uint64_t m_next_order = 0;
  std::unordered_map<std::string, Pending> m_pending;  // by entry name
};

}  // namespace solvane
