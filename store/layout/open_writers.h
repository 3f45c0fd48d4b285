// Whether other programs still hold a file open for writing, told by the
// kernel's file leases: a read lease is granted only while no one has the
// file open for writing. Thread-safe.
#pragma once

#include <chrono>

namespace solvane {

enum class OpenWriters {
  kNone,     // no one has the file open for writing
  kSome,     // someone has, and still had when the wait ended
  kUnknown,  // the file system or the file's owner allows no lease
};

// Waits up to `limit` until no one holds the file of `fd` (opened read-only)
// open for writing. A program that opened a file before it left its name may
// still write into it; once this answers kNone it has written all it will.
OpenWriters wait_for_open_writers(int fd, std::chrono::milliseconds limit);

}  // namespace solvane
