// The own-write registry: which note files the store itself has just written.
//
// One process-wide map from a note file's path to (content_hash of the text
// written, time recorded) behind one lock. The store records every note write
// before it happens; the folder watcher looks changed files up and stays
// silent for a file whose current text is the one recorded. Entries 60
// seconds old or older are dropped on each lookup; a matching entry stays, so
// every event of one write within those 60 seconds is suppressed.
//
// Thread-safe: the lock is held for one insertion, or for one prune and one
// lookup, and never around file operations. Times come from now_ms()
// (store/clock.h), so tests can move the clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace solvane {

// Entries this old or older are dropped by the next lookup.
inline constexpr std::int64_t kOwnWriteLifetimeMs = 60'000;

// SipHash-1-3 with both keys zero over the UTF-8 bytes of `text` followed by
// the single byte 0xFF. Only compared within one process; never stored.
std::uint64_t content_hash(std::string_view text);

// Records that the store is about to write `text` to `path` (the notes folder
// joined with the file name, as the writer built it). Replaces an earlier
// entry of the same path. Call before the write.
void record_self_write(const std::filesystem::path& path, std::string_view text);

// Prunes old entries, then answers whether the registry holds `path` with the
// hash of `text`. Paths match when equal part by part (letter case counts).
// The entry is left in place either way.
bool is_own_write(const std::filesystem::path& path, std::string_view text);

// Drops every entry whose age at `now` (ms, never below zero) is
// kOwnWriteLifetimeMs or more.
void prune_own_writes(std::int64_t now);

}  // namespace solvane
