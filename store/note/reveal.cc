#include "store/note/reveal.h"

#include <gio/gio.h>

#include <memory>

#include "store/layout/file_stem.h"
#include "store/layout/notes_layout.h"
#include "store/note/note_record.h"
#include "store/store_commands.h"
#include "store/store_errors.h"

namespace solvane {
namespace {

constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};

std::string file_uri(const std::filesystem::path& path, ErrorPtr& failure) {
  GError* e = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &e);
  failure.reset(e);
  if (uri == nullptr) return {};
  std::string text(uri);
  g_free(uri);
  return text;
}

// Errors that mean nobody on the bus could take the call.
bool service_missing(const GError* e) {
  if (e->domain != G_DBUS_ERROR) return false;
  switch (e->code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
    case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
    case G_DBUS_ERROR_SPAWN_FILE_INVALID:
    case G_DBUS_ERROR_SPAWN_NO_MEMORY:
      return true;
    default:
      return false;
  }
}

}  // namespace

RevealOutcome show_items_over_dbus(const std::filesystem::path& file) {
  ErrorPtr failure;
  std::string uri = file_uri(file, failure);
  if (uri.empty()) return RevealOutcome::kRefused;
  GError* e = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &e);
  if (address == nullptr) {
    g_clear_error(&e);
    return RevealOutcome::kServiceMissing;
  }
  // A private connection: nothing of it outlives the call.
  std::unique_ptr<GDBusConnection, GObjectUnref> bus(g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &e));
  g_free(address);
  if (!bus) {
    g_clear_error(&e);
    return RevealOutcome::kServiceMissing;
  }
  const gchar* uris[] = {uri.c_str(), nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), kFileManagerName, kFileManagerPath, kFileManagerName, "ShowItems",
      g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &e);
  g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  if (reply != nullptr) {
    g_variant_unref(reply);
    return RevealOutcome::kShown;
  }
  failure.reset(e);
  return service_missing(failure.get()) ? RevealOutcome::kServiceMissing : RevealOutcome::kRefused;
}

Status open_folder_with_default_handler(const std::filesystem::path& folder) {
  ErrorPtr failure;
  std::string uri = file_uri(folder, failure);
  if (uri.empty()) return error(failure ? failure->message : "invalid folder name");
  GError* e = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &e)) {
    failure.reset(e);
    return error(failure ? failure->message : "no handler for folders");
  }
  return {};
}

Status show_note_in_file_manager(const std::string& id) {
  Result<std::filesystem::path> notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  std::optional<std::string> key = sanitize_file_stem(id);
  if (!key) return error(std::string(kInvalidNoteId));
  std::optional<std::filesystem::path> path = locate_note_file(*notes, *key);
  if (!path) return error(std::string(kNoteFileNotFound));
  std::filesystem::path file = std::filesystem::absolute(*path);

  switch (show_items_over_dbus(file)) {
    case RevealOutcome::kShown:
      return {};
    case RevealOutcome::kRefused:
      return error(std::string(kRevealFailed));
    case RevealOutcome::kServiceMissing:
      break;
  }
  Status opened = open_folder_with_default_handler(file.parent_path());
  if (!opened.ok()) return command_error(kOpenFileManagerFailed, opened.error());
  return {};
}

}  // namespace solvane
