// The one hop to the GTK main context: queues a callable from any thread and
// frees it after it ran on the main thread.
#pragma once

#include <functional>

namespace solvane {

void run_on_main(std::function<void()> fn);

}  // namespace solvane
