// The worker thread the window hands the page's store commands to: a long
// command (a reconcile of a large folder, a save that merges) runs there
// while the window keeps drawing and taking keys. Jobs run one at a time in
// the order they were posted, as they ran on the window's own thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace solvane {

class CommandLane {
 public:
  using Job = std::function<void()>;

  // Without a thread (it could not be made) every job runs inside post.
  CommandLane();
  ~CommandLane();  // runs what is queued, then ends the thread
  CommandLane(const CommandLane&) = delete;
  CommandLane& operator=(const CommandLane&) = delete;

  void post(Job job);

  // Returns once every job posted before the call has run.
  void drain();

 private:
  void work();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<Job> m_jobs;
  bool m_running = false;  // a job taken from the queue has not returned
  bool m_stop = false;
  std::thread m_worker;  // last: starts once the rest exists
};

}  // namespace solvane
