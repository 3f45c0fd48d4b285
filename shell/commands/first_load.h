// The store's first load started before the page asks for it: the answer of
// initialize_notes_store worked out on a worker thread while the window
// starts, and given to the page's call when nothing it read has changed.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "shell/commands/command_message.h"
#include "store/watch/store_change_mark.h"

namespace solvane {

class FirstLoad {
 public:
  using Command = std::function<CommandAnswer()>;

  // On a worker thread of its own: creates the notes folder `notes` (as the
  // command does; a failure is the command's to answer), sets a
  // StoreChangeMark on it, then runs `command`.
  FirstLoad(std::filesystem::path notes, Command command);
  ~FirstLoad();  // waits for the worker
  FirstLoad(const FirstLoad&) = delete;
  FirstLoad& operator=(const FirstLoad&) = delete;

  // Returns once the worker has ended.
  void wait();

  // Waits, then gives the worker's answer, once, when the mark saw no change
  // since it was set; none when the mark could not be set, something
  // changed, or the answer was taken before. The caller then runs the
  // command itself.
  std::optional<CommandAnswer> take();

 private:
  std::optional<CommandAnswer> m_answer;
  std::unique_ptr<StoreChangeMark> m_mark;
  std::thread m_worker;  // last: starts once the rest exists
};

}  // namespace solvane
