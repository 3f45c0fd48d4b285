#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/app/background.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

class RecordingApp : public AppHandle {
 public:
  void emit(const std::string& event, const std::string& json_payload) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.emplace_back(event, json_payload);
    m_changed.notify_all();
  }
  void request_exit(int) override {}

  // Waits until an event named `event` arrived; false after `timeout`.
  bool wait_for(const std::string& event, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
      for (const auto& [name, payload] : m_events) {
        if (name == event) return true;
      }
      return false;
    });
  }
  std::vector<std::pair<std::string, std::string>> events() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::pair<std::string, std::string>> m_events;
};

TEST(NotesWatcherTask, EmitsChangedRecordAndRemovedStem) {
  testing::TempHome home;
  auto app = std::make_shared<RecordingApp>();
  // The folder is created by the watcher thread, which is never stopped; it
  // ends when the folder is removed with the temporary home.
  spawn_notes_watcher(app);
  const fs::path note = home.notes() / "Quote \"q\".md";
  // The watch may not be in place yet: rewrite until the first event shows.
  bool changed = false;
  for (int i = 0; i < 15 && !changed; ++i) {
    fs::create_directories(home.notes());
    testing::write_file(note, "---\nid: q1\n---\n# Hi\n");
    changed = app->wait_for("solvane:note-changed", std::chrono::seconds(1));
  }
  ASSERT_TRUE(changed);
  fs::remove(note);
  ASSERT_TRUE(app->wait_for("solvane:note-removed", std::chrono::seconds(15)));

  auto events = app->events();
  EXPECT_EQ(events[0].first, "solvane:note-changed");
  EXPECT_EQ(events[0].second.rfind(R"({"id":"q1","title":"Hi",)", 0), 0u) << events[0].second;
  EXPECT_EQ(events.back().first, "solvane:note-removed");
  EXPECT_EQ(events.back().second, R"("Quote \"q\"")");
}

}  // namespace
}  // namespace solvane
