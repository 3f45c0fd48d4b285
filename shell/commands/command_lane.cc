#include "shell/commands/command_lane.h"

#include <pthread.h>

#include <system_error>
#include <utility>

namespace solvane {

CommandLane::CommandLane() {
  try {
    m_worker = std::thread([this] { work(); });
    pthread_setname_np(m_worker.native_handle(), "page-commands");
  } catch (const std::system_error&) {
    // post runs the jobs itself.
  }
}

CommandLane::~CommandLane() {
  if (!m_worker.joinable()) return;
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_one();
  m_worker.join();
}

void CommandLane::post(Job job) {
  if (!m_worker.joinable()) {
    job();
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

void CommandLane::drain() {
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [this] { return m_jobs.empty() && !m_running; });
}

void CommandLane::work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
    if (m_jobs.empty()) return;  // stopped with nothing left
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_running = true;
    lock.unlock();
    job();
    job = nullptr;  // what it holds goes before the lane counts as idle
    lock.lock();
    m_running = false;
    if (m_jobs.empty()) m_idle.notify_all();
  }
}

}  // namespace solvane
