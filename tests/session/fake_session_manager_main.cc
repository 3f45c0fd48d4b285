// A stand-in for the desktop's session manager on the session bus, for the
// window tests: it owns org.gnome.SessionManager, registers clients, keeps
// inhibitors, and reports each call on standard output as one line:
//
//   ready                       the name is owned
//   register <app id>           RegisterClient
//   inhibit <app id> <flags> <reason>
//   uninhibit <cookie>
//   response <true|false>       a client's EndSessionResponse
//
// Lines on standard input send the client signals: "query-end" (the session
// is about to end), "cancel" (the user cancelled that), "end" and "stop".
#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kManagerXml = R"XML(
<node>
  <interface name="org.gnome.SessionManager">
    <method name="RegisterClient">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="UnregisterClient"><arg type="o" direction="in"/></method>
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="Uninhibit"><arg type="u" direction="in"/></method>
    <method name="IsInhibited"><arg type="u" direction="in"/><arg type="b" direction="out"/></method>
  </interface>
</node>)XML";

constexpr const char* kClientXml = R"XML(
<node>
  <interface name="org.gnome.SessionManager.ClientPrivate">
    <method name="EndSessionResponse"><arg type="b" direction="in"/><arg type="s" direction="in"/></method>
    <signal name="QueryEndSession"><arg type="u"/></signal>
    <signal name="EndSession"><arg type="u"/></signal>
    <signal name="CancelEndSession"/>
    <signal name="Stop"/>
  </interface>
</node>)XML";

constexpr const char* kClientPath = "/org/gnome/SessionManager/Client1";

GDBusConnection* g_bus = nullptr;
guint g_next_cookie = 1;
guint g_inhibitors = 0;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void on_manager_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* args, GDBusMethodInvocation* call, gpointer) {
  const std::string name = method;
  if (name == "RegisterClient") {
    const gchar* app_id = nullptr;
    const gchar* startup_id = nullptr;
    g_variant_get(args, "(&s&s)", &app_id, &startup_id);
    say(std::string("register ") + app_id);
    g_dbus_method_invocation_return_value(call, g_variant_new("(o)", kClientPath));
  } else if (name == "UnregisterClient") {
    g_dbus_method_invocation_return_value(call, nullptr);
  } else if (name == "Inhibit") {
    const gchar* app_id = nullptr;
    const gchar* reason = nullptr;
    guint32 xid = 0, flags = 0;
    g_variant_get(args, "(&su&su)", &app_id, &xid, &reason, &flags);
    say(std::string("inhibit ") + app_id + " " + std::to_string(flags) + " " + reason);
    ++g_inhibitors;
    g_dbus_method_invocation_return_value(call, g_variant_new("(u)", g_next_cookie++));
  } else if (name == "Uninhibit") {
    guint32 cookie = 0;
    g_variant_get(args, "(u)", &cookie);
    if (g_inhibitors > 0) --g_inhibitors;
    say("uninhibit " + std::to_string(cookie));
    g_dbus_method_invocation_return_value(call, nullptr);
  } else {
    g_dbus_method_invocation_return_value(call, g_variant_new("(b)", g_inhibitors > 0));
  }
}

void on_client_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                    GVariant* args, GDBusMethodInvocation* call, gpointer) {
  gboolean ok = FALSE;
  const gchar* reason = nullptr;
  g_variant_get(args, "(b&s)", &ok, &reason);
  say(std::string("response ") + (ok ? "true" : "false"));
  g_dbus_method_invocation_return_value(call, nullptr);
}

void emit(const char* signal, GVariant* args) {
  g_dbus_connection_emit_signal(g_bus, nullptr, kClientPath, "org.gnome.SessionManager.ClientPrivate",
                                signal, args, nullptr);
  g_dbus_connection_flush_sync(g_bus, nullptr, nullptr);
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer loop) {
  gchar* line = nullptr;
  if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
  }
  const std::string command = g_strstrip(line);
  g_free(line);
  if (command == "query-end") emit("QueryEndSession", g_variant_new("(u)", 0));
  if (command == "cancel") emit("CancelEndSession", nullptr);
  if (command == "end") emit("EndSession", g_variant_new("(u)", 0));
  if (command == "stop") emit("Stop", nullptr);
  return G_SOURCE_CONTINUE;
}

void register_object(const char* xml, const char* path, GDBusInterfaceMethodCallFunc handler) {
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
  // Both live as long as the process.
  auto* vtable = new GDBusInterfaceVTable{handler, nullptr, nullptr, {}};
  g_dbus_connection_register_object(g_bus, path, node->interfaces[0], vtable, nullptr, nullptr, nullptr);
}

}  // namespace

int main() {
  GError* failure = nullptr;
  g_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
  if (g_bus == nullptr) {
    std::fprintf(stderr, "no session bus: %s\n", failure->message);
    return 1;
  }
  register_object(kManagerXml, "/org/gnome/SessionManager", on_manager_call);
  register_object(kClientXml, kClientPath, on_client_call);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_bus_own_name_on_connection(
      g_bus, "org.gnome.SessionManager", G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer) { say("ready"); },
      [](GDBusConnection*, const gchar*, gpointer) {
        std::fprintf(stderr, "the name org.gnome.SessionManager is taken\n");
        std::_Exit(1);
      },
      nullptr, nullptr);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_input, loop);
  g_main_loop_run(loop);
  return 0;
}
