// The folder watcher thread of the application: store-side watch events
// become "solvane:note-changed" and "solvane:note-removed" for the page.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "shell/app/background.h"
#include "shell/commands/json_records.h"
#include "store/watch/notes_watcher.h"

namespace solvane {

namespace {

constexpr const char* kNoteChangedEvent = "solvane:note-changed";
constexpr const char* kNoteRemovedEvent = "solvane:note-removed";

// Runs until the process ends, unless the notes folder or its watch cannot be
// set up. Emission failures are the handle's to drop.
void notes_watcher_thread(std::shared_ptr<AppHandle> app) {
  WatchSink sink;
  sink.note_changed = [&app](const NoteRecord& record) {
    app->emit(kNoteChangedEvent, note_record_json(record));
  };
  sink.note_removed = [&app](const std::string& stem) {
    app->emit(kNoteRemovedEvent, json_text(nlohmann::ordered_json(stem)));
  };
  watch_notes_folder(sink);
}

void* watcher_thread_main(void* arg) {
  std::unique_ptr<std::shared_ptr<AppHandle>> app(static_cast<std::shared_ptr<AppHandle>*>(arg));
  notes_watcher_thread(std::move(*app));
  return nullptr;
}

}  // namespace

void spawn_notes_watcher(std::shared_ptr<AppHandle> app) {
  auto* arg = new std::shared_ptr<AppHandle>(std::move(app));
  pthread_t thread;
  int rc = pthread_create(&thread, nullptr, watcher_thread_main, arg);
  if (rc != 0) {
    delete arg;
    std::fprintf(stderr, "failed to spawn the notes watcher thread: %s\n", std::strerror(rc));
    std::fflush(stderr);
    std::_Exit(101);
  }
  pthread_setname_np(thread, "notes-watcher");
  pthread_detach(thread);  // never joined: it lives until the process ends
}

}  // namespace solvane
