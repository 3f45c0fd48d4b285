#include "shell/commands/dispatcher.h"

#include <functional>
#include <memory>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "export/export_commands.h"
#include "shell/commands/command_args.h"
#include "shell/commands/first_load.h"
#include "shell/commands/held_edits.h"
#include "shell/commands/json_records.h"
#include "store/layout/notes_layout.h"
#include "store/lifecycle/store_startup.h"
#include "store/store_commands.h"

namespace solvane {
namespace {

using json = nlohmann::ordered_json;

template <typename T>
CommandAnswer answer(Result<T> result) {
  if (!result.ok()) return answer_error(result.error());
  return answer_value(json_text(to_json(*result)));
}

CommandAnswer answer(Result<std::optional<NoteRecord>> result) {
  if (!result.ok()) return answer_error(result.error());
  return answer_value(*result ? json_text(to_json(**result)) : "null");
}

CommandAnswer answer(Result<StoreSnapshot> result) {
  if (!result.ok()) return answer_error(result.error());
  return answer_value(snapshot_json(*result));
}

CommandAnswer answer(Result<std::vector<NoteRecord>> result) {
  if (!result.ok()) return answer_error(result.error());
  return answer_value(note_list_json(*result));
}

CommandAnswer answer(Result<std::string> result) {
  if (!result.ok()) return answer_error(result.error());
  return answer_value(json_text(json(*result)));
}

CommandAnswer answer(Status status) {
  if (!status.ok()) return answer_error(status.error());
  return answer_value("null");
}

// Reads the listed string keys in order and calls `worker` with them; the
// first key that cannot be read answers its argument error.
template <typename Worker, typename... Keys>
CommandAnswer with_strings(const CommandMessage& m, Worker worker, Keys... keys) {
  constexpr size_t n = sizeof...(Keys);
  std::string_view names[n] = {keys...};
  std::string values[n];
  for (size_t i = 0; i < n; ++i) {
    auto value = read_string_arg(m, names[i]);
    if (!value.ok()) return answer_error(value.error());
    values[i] = std::move(*value);
  }
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return answer(worker(values[I]...));
  }(std::make_index_sequence<n>{});
}

CommandAnswer set_traffic_lights_visible(const CommandMessage& m) {
  auto window = read_calling_window(m);
  if (!window.ok()) return answer_error(window.error());
  auto visible = read_bool_arg(m, "visible");
  if (!visible.ok()) return answer_error(visible.error());
  return answer_value("null");  // no traffic lights on this platform
}

// A handler's answer; what it throws becomes its error.
CommandAnswer run_guarded(const std::string& name, const std::function<CommandAnswer()>& handler) noexcept {
  try {
    return handler();
  } catch (const std::exception& e) {
    return answer_error(e.what());
  } catch (...) {
    return answer_error("command " + name + " failed");
  }
}

// A save of the page: a text the window held for it is stored now.
Result<NoteRecord> write_held_note(const std::string& id, const std::string& content) {
  Result<NoteRecord> written = write_note_file(id, content);
  if (written.ok()) held_edits().stored(id, content);
  return written;
}

// The page moved the note's ancestor: the journal records the new one.
Status set_held_sync_base(const std::string& id, const std::string& content) {
  Status set = set_sync_base(id, content);
  held_edits().ancestor_changed(id);
  return set;
}

constexpr const char* kInitializeNotesStore = "initialize_notes_store";

// The first load started by start_first_load; none once it was asked for.
std::unique_ptr<FirstLoad>& first_load() {
  static std::unique_ptr<FirstLoad> load;
  return load;
}

CommandAnswer initialize_answer() {
  if (std::unique_ptr<FirstLoad> load = std::move(first_load())) {
    if (std::optional<CommandAnswer> taken = load->take()) return std::move(*taken);
  }
  return answer(initialize_notes_store());
}

using Handler = std::function<CommandAnswer(const CommandMessage&)>;

const std::unordered_map<std::string_view, Handler>& commands() {
  using M = const CommandMessage&;
  static const std::unordered_map<std::string_view, Handler> table = {
      {kInitializeNotesStore, [](M) { return initialize_answer(); }},
      {"reconcile_notes", [](M) { return answer(reconcile_notes()); }},
      {"read_note", [](M m) { return with_strings(m, read_note, "id"); }},
      {"write_note_file", [](M m) { return with_strings(m, write_held_note, "id", "content"); }},
      {"write_note_preserve_mtime",
       [](M m) { return with_strings(m, write_note_preserve_mtime, "id", "content"); }},
      {"set_sync_base", [](M m) { return with_strings(m, set_held_sync_base, "id", "content"); }},
      {"show_note_in_file_manager",
       [](M m) { return with_strings(m, show_note_in_file_manager, "id"); }},
      {"export_note", [](M m) { return with_strings(m, export_note, "id", "content"); }},
      {"print_note_pdf", [](M m) { return with_strings(m, print_note_pdf, "id", "content"); }},
      {"render_note_pdf", [](M m) { return with_strings(m, render_note_pdf, "id", "content"); }},
      {"note_stats", [](M m) { return with_strings(m, note_stats, "id"); }},
      {"save_note_version",
       [](M m) { return with_strings(m, save_note_version, "id", "content"); }},
      {"list_note_versions", [](M m) { return with_strings(m, list_note_versions, "id"); }},
      {"read_note_version",
       [](M m) { return with_strings(m, read_note_version, "id", "versionId"); }},
      {"restore_note_version",
       [](M m) {
         return with_strings(m, restore_note_version, "id", "versionId", "currentContent");
       }},
      {"archive_note_file", [](M m) { return with_strings(m, archive_note_file, "id"); }},
      {"restore_archived_note", [](M m) { return with_strings(m, restore_archived_note, "id"); }},
      {"delete_note_file", [](M m) { return with_strings(m, delete_note_file, "id"); }},
      {"restore_deleted_note", [](M m) { return with_strings(m, restore_deleted_note, "id"); }},
      {"permanently_delete_deleted_note",
       [](M m) { return with_strings(m, permanently_delete_deleted_note, "id"); }},
      {"set_traffic_lights_visible", set_traffic_lights_visible},
      {"read_tag_customization", [](M) { return answer(read_tag_customization()); }},
      {"write_tag_customization",
       [](M m) { return with_strings(m, write_tag_customization, "content"); }},
      {"hold_pending_edits", [](M m) { return held_edits().take(m); }},
  };
  return table;
}

}  // namespace

std::string command_not_found_error(const std::string& name) {
  return "command " + name + " not found";
}

std::optional<CommandAnswer> dispatch_command(const CommandMessage& message) noexcept {
  const auto& table = commands();
  auto it = table.find(message.name);
  if (it == table.end()) return std::nullopt;
  finish_first_load();
  return run_guarded(message.name, [&] { return it->second(message); });
}

std::vector<std::string_view> dispatched_commands() {
  std::vector<std::string_view> names;
  for (const auto& [name, handler] : commands()) names.push_back(name);
  return names;
}

void start_first_load() {
  // The environment is read here: the worker must not read it while the
  // toolkit may change it.
  Result<std::filesystem::path> notes = notes_folder();
  if (!notes.ok()) return;  // the page's call answers the error
  auto command = [notes = *notes] {
    return run_guarded(kInitializeNotesStore, [&] { return answer(initialize_notes_store_at(notes)); });
  };
  try {
    first_load() = std::make_unique<FirstLoad>(*notes, command);
  } catch (const std::system_error&) {
    // No thread: the page's call runs the command itself.
  }
}

void finish_first_load() {
  if (first_load()) first_load()->wait();
}

}  // namespace solvane
