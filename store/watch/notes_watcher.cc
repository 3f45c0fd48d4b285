#include "store/watch/notes_watcher.h"

#include <poll.h>

#include <mutex>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "store/layout/atomic_write.h"
#include "store/layout/notes_layout.h"
#include "store/layout/self_write_registry.h"
#include "store/layout/sync_names.h"
#include "store/note/front_matter.h"
#include "store/note/note_record.h"
#include "store/note/save.h"
#include "store/unicode_text.h"

namespace solvane {

namespace {

bool path_exists(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(status);
}

// Waits until `folder` is a folder again; false when `stop` is requested
// first.
bool wait_for_folder(const std::filesystem::path& folder, const WatchStop* stop) {
  constexpr int kRecheckMs = 250;
  for (;;) {
    pollfd fd{stop != nullptr ? stop->fd() : -1, POLLIN, 0};
    if (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    ::poll(&fd, 1, kRecheckMs);
  }
}

// A sync program's conflict file, or a file that carries the id of a note
// whose file is another one.
bool is_second_file_of_a_note(const std::filesystem::path& notes, const std::filesystem::path& path,
                              std::string_view text) {
  if (is_sync_conflict_file(path)) return true;
  std::optional<std::string> id = front_matter_id(text);
  if (!id) return false;
  std::optional<std::filesystem::path> note = find_note_file(notes, *id);
  return note && note->compare(path) != 0;
}

}  // namespace

void watch_notes_folder(const WatchSink& sink, const WatchOptions& options) {
  Result<std::filesystem::path> notes = notes_folder();
  if (!notes.ok()) return;
  std::error_code ignored;
  std::filesystem::create_directories(*notes, ignored);

  bool announced = false;
  for (;;) {
    Result<std::unique_ptr<DebouncedWatch>> watch =
        DebouncedWatch::open(*notes, options.debounce);
    if (!watch.ok()) {
      if (!announced) return;  // never watched: nothing to come back to
    } else {
      if (!announced && options.on_watching) options.on_watching();
      announced = true;
      while (std::optional<std::vector<std::filesystem::path>> batch =
                 (*watch)->next_batch(options.stop)) {
        // A batch already holds each path once; the set keeps that promise here.
        std::unordered_set<std::string> seen;
        for (const std::filesystem::path& path : *batch) {
          if (seen.insert(path.native()).second) handle_watched_path(sink, *notes, path);
        }
      }
    }
    // The folder went away (removed or renamed): watch it again once it is
    // back, unless the watch is to end.
    if (!wait_for_folder(*notes, options.stop)) return;
  }
}

void handle_watched_path(const WatchSink& sink, const std::filesystem::path& notes,
                         const std::filesystem::path& path) {
  if (path.extension() != ".md") return;  // temporary files, placeholders, "MD"
  if (!path.has_parent_path() || path.parent_path().compare(notes) != 0) return;
  const std::string name = path.filename().native();
  if (!is_valid_utf8(name) || name.starts_with('.')) return;
  const std::string stem = path.stem().native();

  Result<std::string> text = read_text_file(path);
  if (!text.ok()) {
    if (path_exists(path)) return;
    {
      // Under the saves' lock: a save that has just written the copy of a
      // note whose file it renamed is seen by the check.
      std::lock_guard lock(note_write_mutex());
      if (!find_note_file(notes, stem)) remove_sync_base(notes, stem);
    }
    if (sink.note_removed) sink.note_removed(stem);
    return;
  }
  if (is_own_write(path, *text)) return;
  if (is_second_file_of_a_note(notes, path, *text)) {
    // Not the note itself: the page answers a removal by reconciling, and the
    // reconcile takes the file into its note on the command thread; the
    // note's new text and any conflict copy are announced from there.
    if (sink.note_removed) sink.note_removed(stem);
    return;
  }
  Result<NoteRecord> record = read_note_record(path);
  if (record.ok() && sink.note_changed) sink.note_changed(*record);
}

void remove_sync_base(const std::filesystem::path& notes, std::string_view key) {
  std::optional<std::filesystem::path> copy = sync_base_path(notes, key);
  if (!copy) return;
  std::error_code ignored;
  std::filesystem::remove(*copy, ignored);
}

}  // namespace solvane
