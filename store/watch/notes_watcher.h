// The folder watcher: tells the page of note files that other programs
// create, change or remove in the notes folder.
//
// Watches the notes folder without its sub-folders, debounced per path. Each
// path of a batch is handled once: a changed or new note file that is not the
// store's own write (self_write_registry.h) goes to the sink as its
// NoteRecord; a vanished note file goes to the sink as its file stem. Knows
// nothing of the shell: the application turns the sink calls into events.
//
// Runs on one thread of its own; sink callbacks are made on that thread.
// Nothing here reports an error.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "store/records.h"
#include "store/watch/debounced_watch.h"

namespace solvane {

// How long a path must be quiet before it is handled.
inline constexpr std::chrono::milliseconds kNotesWatchDebounce{400};

struct WatchSink {
  std::function<void(const NoteRecord& record)> note_changed;
  std::function<void(const std::string& stem)> note_removed;
};

struct WatchOptions {
  std::chrono::milliseconds debounce = kNotesWatchDebounce;
  // Ends the watch when requested; null: the watch runs until the process ends.
  const WatchStop* stop = nullptr;
  // Called once on the watcher thread when the folder is being watched.
  std::function<void()> on_watching;
};

// Resolves the notes folder, creates it with its ancestors (a failure is
// ignored), watches it and handles each batch's paths with
// handle_watched_path, in order, each path once. When the folder itself goes
// away (removed or renamed), waits until it is back and watches it again.
// Returns when the notes folder cannot be resolved, the first watch cannot be
// set up, or options.stop is requested.
void watch_notes_folder(const WatchSink& sink, const WatchOptions& options = {});

// Handles one reported path. Passed over unless its extension is exactly "md",
// its parent equals `notes` part by part, its name does not begin with "." and
// its name is valid UTF-8. Then:
// - the file reads as UTF-8 and is_own_write(path, text): nothing;
// - it is a sync program's conflict file (sync_names.h), or it carries the id
//   of a note that find_note_file finds in another file: sink.note_removed
//   with its stem, so that the page reconciles and the reconcile takes it
//   into its note (copy_absorb.h); it is never announced as the note;
// - it reads otherwise: sink.note_changed(read_note_record(path)), nothing
//   when the record cannot be read;
// - it cannot be read but still exists (e.g. not valid UTF-8): nothing;
// - it is gone: remove_sync_base(notes, stem) unless a live note still has
//   the id `stem` (a save that renamed the note away from a file named after
//   its id keeps its fresh copy), then sink.note_removed(stem).
void handle_watched_path(const WatchSink& sink, const std::filesystem::path& notes,
                         const std::filesystem::path& path);

// Removes the sync-base copy of `key` (sync_base_path); every failure,
// including a missing file or a key that names no file, is ignored.
void remove_sync_base(const std::filesystem::path& notes, std::string_view key);

}  // namespace solvane
