// Work over many notes spread across a few threads: start-up and reconcile
// read every note file, and one thread spends most of its time waiting on
// each file's system calls. Thread-safe.
#pragma once

#include <cstddef>
#include <functional>

namespace solvane {

// Calls work(i) for every i in [0, count), on this thread and up to three
// more, in small blocks; returns when every call has returned. Calls may run
// side by side and in any order, so `work` touches only what belongs to its
// index (or is itself thread-safe). Small counts run on this thread alone,
// as does everything when no thread can be started. The first exception a
// call throws is thrown again here once all threads are done.
void parallel_for(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace solvane
