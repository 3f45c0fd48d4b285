#include "shell/commands/first_load.h"

#include <pthread.h>

#include <system_error>
#include <utility>


namespace solvane {

FirstLoad::FirstLoad(std::filesystem::path notes, Command command)
    : m_worker([this, notes = std::move(notes), command = std::move(command)] {
        std::error_code ignored;
        std::filesystem::create_directories(notes, ignored);
        if (auto mark = StoreChangeMark::set(notes); mark.ok()) m_mark = std::move(*mark);
        m_answer = command();
      }) {
  pthread_setname_np(m_worker.native_handle(), "first-load");
}

FirstLoad::~FirstLoad() { wait(); }

void FirstLoad::wait() {
  if (m_worker.joinable()) m_worker.join();
}

std::optional<CommandAnswer> FirstLoad::take() {
  wait();
  std::optional<CommandAnswer> answer = std::exchange(m_answer, std::nullopt);
  if (!m_mark || m_mark->changed()) answer.reset();
  m_mark.reset();
  return answer;
}

}  // namespace solvane
