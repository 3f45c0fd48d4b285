#include "shell/platform/gtk/main_window.h"

#include <malloc.h>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/app/address_limit.h"
#include "shell/commands/ascii_json.h"
#include "shell/commands/command_lane.h"
#include "shell/commands/command_router.h"
#include "shell/commands/held_edits.h"
#include "shell/commands/json_records.h"
#include "shell/platform/gtk/app_menu.h"
#include "shell/platform/gtk/bridge_script.h"
#include "shell/platform/gtk/dialog_parent.h"
#include "shell/platform/gtk/main_thread.h"
#include "shell/platform/gtk/page_scheme.h"
#include "shell/platform/gtk/render_mode.h"
#include "shell/platform/gtk/window_theme.h"
#include "webui/config/permissions.h"

namespace solvane {
namespace {

using json = nlohmann::ordered_json;

constexpr std::string_view kCloseRequested = "window:close-requested";
constexpr std::string_view kStoreRequested = "window:store-requested";
constexpr guint kForcedExitMs = 5000;
constexpr gint64 kKeysStallUs = 3 * G_USEC_PER_SEC;  // longest wait for the page to take a key
constexpr guint kKeysPollMs = 10;

struct Window {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::string label;
  std::set<std::string> listened;  // events the current page listens to
  bool closing = false;            // destroy() is under way
  int exit_status = 0;
  guint forced_exit = 0;
  bool page_answered = false;  // the page answered the last liveness check
  guint64 keys_sent = 0;       // key presses handed to the web view since the page loaded
  guint32 newest_key_time = 0;         // X time of the newest counted press
  std::vector<guint16> newest_key_codes;  // the presses counted at that time
  bool close_asking = false;   // a close request waits for the page to take its keys
  GtkWidget* box = nullptr;    // the menu bar above the web view
  std::vector<gint64> restarts;  // monotonic times the page was loaded again after its process ended
  std::function<void()> closed;
  bool page_down = false;             // the page is loaded again after its process ended
  std::vector<GdkEvent*> held_keys;   // keys pressed meanwhile, for the page once it is back
  guint back_poll = 0;
};

Window g_main;

// The arguments of the page's event functions (kEmitFunctionBody, kAskFunctionBody).
GVariant* event_arguments(const std::string& event, const std::string& payload) {
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&args, "{sv}", "name", g_variant_new_string(event.c_str()));
  g_variant_builder_add(&args, "{sv}", "payload", g_variant_new_string(payload.c_str()));
  return g_variant_builder_end(&args);
}

void emit_to_page(const std::string& event, const std::string& payload) {
  if (g_main.view == nullptr || !g_main.listened.contains(event)) return;
  webkit_web_view_call_async_javascript_function(g_main.view, kEmitFunctionBody, -1,
                                                 event_arguments(event, payload), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
}

void destroy_window() {
  if (g_main.window == nullptr || g_main.closing) return;
  g_main.closing = true;
  gtk_widget_destroy(GTK_WIDGET(g_main.window));
}

// A request to the page (`then`) waiting until the page was dispatched
// `keys` key presses; it is made anyway when the page takes none of them
// until `deadline`.
struct KeysWait {
  guint64 keys;
  double dispatched;
  gint64 deadline;
  std::function<void()> then;
};

void poll_keys_dispatched(KeysWait* ask);

void send_request(KeysWait* ask) {
  std::function<void()> then = std::move(ask->then);
  delete ask;
  then();
}

void on_keys_dispatched(GObject* view, GAsyncResult* result, gpointer data) {
  auto* ask = static_cast<KeysWait*>(data);
  GError* failure = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &failure);
  double dispatched = -1;
  if (value != nullptr && jsc_value_is_number(value)) dispatched = jsc_value_to_double(value);
  if (value != nullptr) g_object_unref(value);
  g_clear_error(&failure);
  const gint64 now = g_get_monotonic_time();
  if (dispatched > ask->dispatched) {
    ask->dispatched = dispatched;
    ask->deadline = now + kKeysStallUs;
  }
  if (g_main.view == nullptr || dispatched < 0 || dispatched >= static_cast<double>(ask->keys) ||
      now >= ask->deadline) {
    send_request(ask);
    return;
  }
  g_timeout_add(kKeysPollMs, [](gpointer pending) -> gboolean {
    poll_keys_dispatched(static_cast<KeysWait*>(pending));
    return G_SOURCE_REMOVE;
  }, ask);
}

void poll_keys_dispatched(KeysWait* ask) {
  if (g_main.view == nullptr) {
    send_request(ask);
    return;
  }
  webkit_web_view_call_async_javascript_function(g_main.view, kKeysDispatchedFunctionBody, -1,
                                                 nullptr, nullptr, nullptr, nullptr,
                                                 on_keys_dispatched, ask);
}

// Makes a request to the page once it has been dispatched every key press
// the window handed it before: keys typed right before a quit are still
// queued for the page when the request is made, and the page reads its
// editors as soon as it is asked.
void after_keys_dispatched(std::function<void()> request) {
  poll_keys_dispatched(
      new KeysWait{g_main.keys_sent, -1, g_get_monotonic_time() + kKeysStallUs, std::move(request)});
}

void ask_page_to_close() {
  if (g_main.close_asking) return;
  g_main.close_asking = true;
  after_keys_dispatched([] {
    g_main.close_asking = false;
    emit_to_page(std::string(kCloseRequested), "null");
  });
}

// The window's close path: the page is asked first while it listens for close
// requests; otherwise the window closes at once.
void request_close(int status) {
  g_main.exit_status = status;
  if (!g_main.listened.contains(std::string(kCloseRequested))) {
    destroy_window();
    return;
  }
  ask_page_to_close();
}

// Asks the page's event loop for a sign of life; a page that saves after a
// close request answers while it waits for the native side.
void check_page_alive() {
  g_main.page_answered = false;
  if (g_main.view == nullptr) return;
  webkit_web_view_call_async_javascript_function(
      g_main.view, "return true;", -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer) {
        GError* failure = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(view), result, &failure);
        if (value != nullptr) {
          g_main.page_answered = true;
          g_object_unref(value);
        }
        g_clear_error(&failure);
      },
      nullptr);
}

// Ends the application when the page stops answering during a close: the
// window closes once the page has stored its edits (it destroys the window
// itself), or after a grace period in which the page's event loop did not
// answer. A page that is still saving answers and is waited for.
void request_exit_with_grace(int status) {
  request_close(status);
  if (g_main.forced_exit != 0 || g_main.closing) return;
  check_page_alive();
  g_main.forced_exit = g_timeout_add(kForcedExitMs, [](gpointer) -> gboolean {
    if (g_main.page_answered) {
      check_page_alive();
      return G_SOURCE_CONTINUE;
    }
    g_main.forced_exit = 0;
    destroy_window();
    return G_SOURCE_REMOVE;
  }, nullptr);
}

// The longest a quit that the session asked for waits for the page, even
// while it answers: a save that never ends must not keep the session waiting.
constexpr guint kSessionQuitBoundMs = 10000;

// Runs `then` once the key presses that reached the display before the
// session's request are the window's: they are read from the display and
// handed to the web view first (its events outrank this low-priority idle),
// so what the page is asked next counts them too.
void after_display_keys(std::function<void()> then) {
  using Then = std::function<void()>;
  gdk_display_sync(gtk_widget_get_display(GTK_WIDGET(g_main.window)));
  g_idle_add_full(G_PRIORITY_LOW, [](gpointer data) -> gboolean {
    (*static_cast<Then*>(data))();
    return G_SOURCE_REMOVE;
  }, new Then(std::move(then)), [](gpointer data) { delete static_cast<Then*>(data); });
}

// Starts the close path once the keys on the display are the window's.
void begin_session_quit() {
  if (g_main.window == nullptr || g_main.closing) return;
  after_display_keys([] {
    request_exit_with_grace(0);
    g_timeout_add(kSessionQuitBoundMs, [](gpointer) -> gboolean {
      destroy_window();
      return G_SOURCE_REMOVE;
    }, nullptr);
  });
}

// One request of the session to store every edit while the window stays
// open. It ends once: at the page's answer or at the bound, whichever comes
// first; it is freed when both have come.
struct SessionStore {
  std::function<void(bool)> done;
  bool ended = false;
  int waiting = 2;
};

void end_session_store(SessionStore* store, bool page_stored) {
  if (!store->ended) {
    store->ended = true;
    store->done(page_stored);
  }
  if (--store->waiting == 0) delete store;
}

void on_page_stored(GObject* view, GAsyncResult* result, gpointer data) {
  GError* failure = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &failure);
  const bool stored = value != nullptr && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
  if (value != nullptr) g_object_unref(value);
  g_clear_error(&failure);
  end_session_store(static_cast<SessionStore*>(data), stored);
}

void ask_page_to_store(SessionStore* store) {
  if (g_main.view == nullptr || !g_main.listened.contains(std::string(kStoreRequested))) {
    end_session_store(store, false);
    return;
  }
  webkit_web_view_call_async_javascript_function(
      g_main.view, kAskFunctionBody, -1, event_arguments(std::string(kStoreRequested), "null"),
      nullptr, nullptr, nullptr, on_page_stored, store);
}

class MainWindowHandle : public AppHandle {
 public:
  void emit(const std::string& event, const std::string& payload) override {
    run_on_main([event, payload] { emit_to_page(event, payload); });
  }
  void request_exit(int status) override {
    run_on_main([status] { request_exit_with_grace(status); });
  }
};

// A window or event operation: its full name and its payload.
using WindowOperation = CommandAnswer (*)(const std::string& name, const Payload& payload);

std::optional<std::string> string_member(const Payload& payload, const char* key) {
  const json* args = std::get_if<json>(&payload);
  if (args == nullptr || !args->is_object()) return std::nullopt;
  auto it = args->find(key);
  if (it == args->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<double> number_member(const Payload& payload, const char* key) {
  const json* args = std::get_if<json>(&payload);
  if (args == nullptr || !args->is_object()) return std::nullopt;
  auto it = args->find(key);
  if (it == args->end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

CommandAnswer listen_to_event(const std::string& name, const Payload& payload) {
  auto event = string_member(payload, "event");
  if (!event) return answer_error("invalid argument `event` of command `" + name + "`");
  if (name == "plugin:event|listen") {
    g_main.listened.insert(*event);
  } else {
    g_main.listened.erase(*event);
  }
  return answer_value("null");
}

CommandAnswer destroy_from_page(const std::string&, const Payload&) {
  destroy_window();
  return answer_value("null");
}

CommandAnswer is_fullscreen(const std::string&, const Payload&) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(g_main.window));
  bool full = gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
  return answer_value(full ? "true" : "false");
}

CommandAnswer set_size(const std::string& name, const Payload& payload) {
  auto width = number_member(payload, "width");
  auto height = number_member(payload, "height");
  if (!width || !height || *width < 1 || *height < 1) {
    return answer_error("invalid argument `width`/`height` of command `" + name + "`");
  }
  gtk_window_resize(g_main.window, static_cast<int>(*width), static_cast<int>(*height));
  return answer_value("null");
}

CommandAnswer start_dragging(const std::string&, const Payload&) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(g_main.window));
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  int x = 0, y = 0;
  if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(g_main.window, 1, x, y, GDK_CURRENT_TIME);
  return answer_value("null");
}

const std::map<std::string_view, WindowOperation>& window_operations() {
  static const std::map<std::string_view, WindowOperation> table = {
      {"plugin:event|listen", listen_to_event},
      {"plugin:event|unlisten", listen_to_event},
      {"plugin:window|destroy", destroy_from_page},
      {"plugin:window|is_fullscreen", is_fullscreen},
      {"plugin:window|set_size", set_size},
      {"plugin:window|set_theme", window_theme_command},
      {"plugin:window|start_dragging", start_dragging},
  };
  return table;
}

// The answer of a window or event operation; none for other names.
std::optional<CommandAnswer> window_operation(const std::string& name, const Payload& payload) {
  const auto& table = window_operations();
  auto it = table.find(name);
  if (it == table.end()) return std::nullopt;
  return it->second(name, payload);
}

std::string js_string_property(JSCValue* object, const char* key) {
  JSCValue* value = jsc_value_object_get_property(object, key);
  std::string out;
  if (value && jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    out = text;
    g_free(text);
  }
  if (value) g_object_unref(value);
  return out;
}

CommandMessage message_from_js(JSCValue* value) {
  CommandMessage message;
  message.name = js_string_property(value, "command");
  JSCValue* raw = jsc_value_object_get_property(value, "raw");
  if (raw && jsc_value_is_array(raw)) {
    RawPayload bytes;
    JSCValue* length = jsc_value_object_get_property(raw, "length");
    int n = length ? jsc_value_to_int32(length) : 0;
    if (length) g_object_unref(length);
    for (int i = 0; i < n; ++i) {
      JSCValue* item = jsc_value_object_get_property_at_index(raw, static_cast<guint>(i));
      bytes.bytes.push_back(static_cast<unsigned char>(jsc_value_to_int32(item)));
      g_object_unref(item);
    }
    message.payload = std::move(bytes);
  } else {
    message.payload = parse_payload(js_string_property(value, "payload"));
  }
  if (raw) g_object_unref(raw);
  return message;
}

// The texts of a large answer (the first load's is about 2 KB a note) are
// freed once it was sent, but the allocator keeps their pages; they are
// handed back when the loop is next idle.
constexpr std::size_t kLargeAnswerBytes = 1 << 20;

void release_free_memory_when_idle() {
  g_idle_add([](gpointer) -> gboolean {
    malloc_trim(0);
    return G_SOURCE_REMOVE;
  }, nullptr);
}

// The answer travels as the text of the reply's error message, which reaches
// the page as it is; the bridge script reads the envelope from it either way.
// A reply value would first become a string of the application's own
// JavaScript engine: one more copy of a first load's 20 MB answer, kept until
// that engine collects its garbage.
void send_reply(WebKitScriptMessageReply* reply, const std::string& envelope) {
  webkit_script_message_reply_return_error_message(reply, envelope.c_str());
  if (envelope.size() >= kLargeAnswerBytes) release_free_memory_when_idle();
}

std::string envelope_text(CommandAnswer answer) {
  return ascii_json(answer_envelope(std::move(answer)));
}

// The page's store commands, in the order the page sent them.
CommandLane& command_lane() {
  static CommandLane lane;
  return lane;
}

// Commands that show a dialog of their own and wait for it: they keep the
// window waiting with them, as a modal dialog does.
bool shows_dialog(const std::string& name) {
  return name == "export_note" || name == "print_note_pdf";
}

// Runs on the command lane; the reply is sent from the main thread.
void answer_on_lane(CommandMessage message, WebKitScriptMessageReply* reply) {
  webkit_script_message_reply_ref(reply);
  command_lane().post([message = std::move(message), reply]() mutable {
    std::string envelope;
    try {
      envelope = envelope_text(route_command(std::move(message)));
    } catch (const std::exception& e) {
      envelope = envelope_text(answer_error(e.what()));
    }
    run_on_main([reply, envelope = std::move(envelope)] {
      send_reply(reply, envelope);
      webkit_script_message_reply_unref(reply);
    });
  });
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer) {
  CommandAnswer answer;
  if (!jsc_value_is_object(value)) {
    answer = answer_error("malformed command message");
  } else {
    CommandMessage message = message_from_js(value);
    message.window_label = g_main.label;
    const char* uri = webkit_web_view_get_uri(g_main.view);
    const bool local = uri != nullptr && is_page_uri(uri);
    if (!command_allowed(message.name, g_main.label, local)) {
      answer = answer_error(std::string(command_refused_error()));
    } else if (auto op = window_operation(message.name, message.payload)) {
      answer = *op;
    } else if (!shows_dialog(message.name)) {
      answer_on_lane(std::move(message), reply);
      return TRUE;
    } else {
      command_lane().drain();  // the commands before it first, as sent
      answer = route_command(std::move(message));
    }
  }
  send_reply(reply, envelope_text(std::move(answer)));
  return TRUE;
}

// Navigation stays inside the embedded page; addresses in the opener's scope
// go to the system's default handler, everything else is refused.
// The page moves only by the application's own loads: a reload or a step
// back or forward (the web view's keys, a mouse's side buttons) would drop
// the page's state.
bool is_page_navigation(WebKitNavigationAction* action) {
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return false;
    default:
      return true;
  }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && is_page_uri(uri) &&
      is_page_navigation(action)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (uri && opener_allows_url(uri) && webkit_navigation_action_is_user_gesture(action)) {
    g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The web view's own menu keeps only what edits or copies text (cut, copy,
// paste, spelling, input methods); its navigation items (Back, Forward,
// Stop, Reload) and those that open or save in a browser never show. A
// menu left empty is not shown at all.
bool keeps_context_item(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
      return true;
    default:
      return false;
  }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  bool previous_separator = true;  // no separator at the top
  for (GList* at = items; at; at = at->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(at->data);
    const bool separator = webkit_context_menu_item_is_separator(item);
    if ((!separator && !keeps_context_item(webkit_context_menu_item_get_stock_action(item))) ||
        (separator && previous_separator)) {
      webkit_context_menu_remove(menu, item);
      continue;
    }
    previous_separator = separator;
  }
  g_list_free(items);
  GList* last = g_list_last(webkit_context_menu_get_items(menu));
  if (last && webkit_context_menu_item_is_separator(static_cast<WebKitContextMenuItem*>(last->data))) {
    webkit_context_menu_remove(menu, static_cast<WebKitContextMenuItem*>(last->data));
  }
  return webkit_context_menu_get_n_items(menu) == 0;  // TRUE shows nothing
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  end_start_failure_explanation();
  g_main.listened.clear();
  g_main.keys_sent = 0;
  g_main.newest_key_codes.clear();
}

// Keys pressed while the page is gone or loading again are held here and
// handed to the page, in order, once it shows its note again.
gboolean hold_key_while_page_down(GdkEventKey* key) {
  if (!g_main.page_down) return FALSE;
  g_main.held_keys.push_back(gdk_event_copy(reinterpret_cast<GdkEvent*>(key)));
  return TRUE;
}

gboolean on_view_key_release(GtkWidget*, GdkEventKey* key, gpointer) {
  return hold_key_while_page_down(key);
}

void drop_held_keys() {
  for (GdkEvent* event : g_main.held_keys) gdk_event_free(event);
  g_main.held_keys.clear();
  g_main.page_down = false;
  if (g_main.back_poll != 0) g_source_remove(g_main.back_poll);
  g_main.back_poll = 0;
}

// The page is back: ready, its note shown and focused. The held keys go to
// it as the window got them.
void hand_held_keys_to_page() {
  g_main.page_down = false;
  std::vector<GdkEvent*> keys = std::move(g_main.held_keys);
  g_main.held_keys.clear();
  for (GdkEvent* event : keys) {
    if (g_main.view != nullptr) gtk_widget_event(GTK_WIDGET(g_main.view), event);
    gdk_event_free(event);
  }
}

constexpr guint kPageBackPollMs = 30;
constexpr const char* kPageBackFunctionBody =
    "return document.querySelector('main.workspace[data-ready]') !== null;";

void poll_page_back() {
  g_main.back_poll = g_timeout_add(kPageBackPollMs, [](gpointer) -> gboolean {
    g_main.back_poll = 0;
    if (g_main.view == nullptr || !g_main.page_down) return G_SOURCE_REMOVE;
    webkit_web_view_call_async_javascript_function(
        g_main.view, kPageBackFunctionBody, -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer) {
          GError* failure = nullptr;
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(view), result, &failure);
          const bool back = value != nullptr && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
          if (value != nullptr) g_object_unref(value);
          g_clear_error(&failure);
          if (!g_main.page_down) return;
          if (back) {
            hand_held_keys_to_page();
          } else if (g_main.back_poll == 0) {
            poll_page_back();
          }
        },
        nullptr);
    return G_SOURCE_REMOVE;
  }, nullptr);
}

// Counts the key presses handed to the page (accelerators never reach it).
// A press the page did not handle comes back from the web view for the
// window to propagate; it carries its old time and is not counted again.
gboolean on_view_key_press(GtkWidget*, GdkEventKey* key, gpointer) {
  if (hold_key_while_page_down(key)) return TRUE;
  const auto age = static_cast<gint32>(g_main.newest_key_time - key->time);
  auto& codes = g_main.newest_key_codes;
  if (age > 0) return FALSE;
  if (age == 0 && g_main.keys_sent > 0) {
    if (std::find(codes.begin(), codes.end(), key->hardware_keycode) != codes.end()) return FALSE;
  } else {
    g_main.newest_key_time = key->time;
    codes.clear();
  }
  codes.push_back(key->hardware_keycode);
  ++g_main.keys_sent;
  return FALSE;
}

// The page is loaded again after its process ended, unless that happened
// this many times within the window below.
constexpr std::size_t kRestartLimit = 3;
constexpr gint64 kRestartWindowUs = 60 * G_USEC_PER_SEC;

const char* termination_cause(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "it ran out of memory";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "it was ended";
    default:
      return "it crashed";
  }
}

// Shows above the dead page why it is not loaded again.
void show_page_failure(const std::string& text) {
  if (g_main.box == nullptr) return;
  GtkWidget* bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_ERROR);
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
  gtk_box_pack_start(GTK_BOX(g_main.box), bar, FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(g_main.box), bar, 1);
  gtk_widget_show_all(bar);
}

// The page's address after a restart: it says so and names where the user was.
std::string restarted_page_url() {
  std::string url = std::string(kPageUrl) + "?restarted=1";
  if (std::optional<EditorPlace> place = held_edits().place()) {
    char* id = g_uri_escape_string(place->id.c_str(), nullptr, FALSE);
    url += std::string("&note=") + id + "&anchor=" + std::to_string(place->anchor) +
           "&head=" + std::to_string(place->head);
    g_free(id);
  }
  return url;
}

// The web process ended under the page: what the page had handed over and
// not stored is stored, after every command it sent, and the page is loaded
// again from the notes on disk, unless that keeps happening or the store
// failed; a quit under way ends now.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  g_main.listened.clear();  // nobody can answer a close request now
  std::vector<std::string> failures = store_held_edits_after_commands();
  if (g_main.closing) return;
  if (g_main.forced_exit != 0) {
    destroy_window();
    return;
  }
  const gint64 now = g_get_monotonic_time();
  std::erase_if(g_main.restarts, [now](gint64 at) { return now - at > kRestartWindowUs; });
  const std::string cause = termination_cause(reason);
  if (!failures.empty()) {
    std::string text = "The page stopped (" + cause +
                       ") and is not loaded again: edits it held could not be stored.";
    for (const std::string& failure : failures) text += "\nNote " + failure;
    show_page_failure(text + "\nThey are stored again when you quit.");
    drop_held_keys();
    return;
  }
  if (g_main.restarts.size() >= kRestartLimit) {
    show_page_failure("The page stopped " + std::to_string(g_main.restarts.size() + 1) +
                      " times within a minute (" + cause +
                      ") and is not loaded again. Every edit is stored; quit and start Solvane again.");
    drop_held_keys();
    return;
  }
  g_main.restarts.push_back(now);
  g_main.page_down = true;
  webkit_web_view_load_uri(view, restarted_page_url().c_str());
  if (g_main.back_poll == 0) poll_page_back();
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer) {
  if (g_main.closing || !g_main.listened.contains(std::string(kCloseRequested))) return FALSE;
  ask_page_to_close();
  return TRUE;
}

gboolean on_configure(GtkWidget* widget, GdkEvent*, gpointer) {
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
  json size = json::object();
  size["width"] = width;
  size["height"] = height;
  emit_to_page("window:resized", json_text(size));
  return FALSE;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer) {
  emit_to_page("window:focus-changed", event->in ? "true" : "false");
  return FALSE;
}

void on_destroy(GtkWidget*, gpointer) {
  drop_held_keys();
  if (g_main.forced_exit != 0) g_source_remove(g_main.forced_exit);
  g_main.forced_exit = 0;
  g_main.window = nullptr;
  g_main.view = nullptr;
  g_main.box = nullptr;
  if (g_main.closed) {
    g_main.closed();
  } else {
    gtk_main_quit();
  }
}

std::string data_folder(const char* xdg_variable, const char* fallback) {
  const char* xdg = g_getenv(xdg_variable);
  std::string base = (xdg && *xdg) ? xdg : std::string(g_get_home_dir()) + fallback;
  return base + "/" + std::string(kAppIdentifier);
}

WebKitWebContext* create_context(bool automation) {
  std::string data = data_folder("XDG_DATA_HOME", "/.local/share");
  std::string cache = data_folder("XDG_CACHE_HOME", "/.cache");
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  register_page_scheme(context);
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer) {
                                          return g_main.view;
                                        }),
                                        nullptr);
                     }),
                     nullptr);
  }
  return context;
}

}  // namespace

std::vector<std::string_view> window_operation_names() {
  std::vector<std::string_view> names;
  for (const auto& [name, operation] : window_operations()) names.push_back(name);
  return names;
}

Result<GtkWindow*> create_main_window(const WindowConfig& config,
                                      const MainWindowOptions& options) {
  WebKitWebContext* context = create_context(options.automation);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const char* allow[] = {"solvane://localhost/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new(
      kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-with-reply-received::solvane",
                   G_CALLBACK(on_script_message), nullptr);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, "solvane",
                                                                              nullptr)) {
    return error("the command bridge could not be registered");
  }

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content,
                                            "is-controlled-by-automation", options.automation,
                                            nullptr));
  g_object_unref(content);
  g_object_unref(context);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, options.automation);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  apply_render_mode(settings, webkit_web_view_get_user_content_manager(view));
  start_window_theme(view, data_folder("XDG_STATE_HOME", "/.local/state"));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_main.window = GTK_WINDOW(window);
  g_main.view = view;
  g_main.label = config.label;
  g_main.closed = options.closed;
  gtk_window_set_title(g_main.window, config.title.c_str());
  gtk_window_set_default_size(g_main.window, static_cast<int>(config.width),
                              static_cast<int>(config.height));
  gtk_window_set_decorated(g_main.window, config.decorated);
  gtk_window_set_resizable(g_main.window, config.resizable);
  gtk_window_set_position(g_main.window, config.centered ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  gtk_window_set_role(g_main.window, config.label.c_str());
  publish_dialog_parent(g_main.window);

  GtkAccelGroup* accelerators = gtk_accel_group_new();
  gtk_window_add_accel_group(g_main.window, accelerators);
  MenuHost host{g_main.window, view, accelerators,
                [](const std::string& event) { emit_to_page(event, "null"); },
                [] { request_exit_with_grace(0); }};
  g_object_unref(accelerators);
  GtkWidget* menu = build_app_menu(host);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  g_main.box = box;
  gtk_box_pack_start(GTK_BOX(box), menu, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);

  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_view_key_press), nullptr);
  g_signal_connect(view, "key-release-event", G_CALLBACK(on_view_key_release), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  // window.close() or an automation session closing its browsing context.
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer) { request_close(0); }),
                   nullptr);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), nullptr);
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), nullptr);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus), nullptr);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), nullptr);

  // The document "index.html" is served at the origin's root, where the
  // page's router expects to start.
  std::string url = config.url == "index.html" ? std::string(kPageUrl) : kPageUrl + config.url;
  webkit_web_view_load_uri(view, url.c_str());
  if (config.maximized) gtk_window_maximize(g_main.window);
  if (config.visible) gtk_widget_show_all(window);
  gtk_widget_grab_focus(GTK_WIDGET(view));
  return g_main.window;
}

std::shared_ptr<AppHandle> main_window_handle() { return std::make_shared<MainWindowHandle>(); }

int main_window_exit_status() { return g_main.exit_status; }

void quit_for_session() { begin_session_quit(); }

void store_edits_for_session(std::function<void(bool page_stored)> done) {
  if (g_main.window == nullptr || g_main.closing ||
      !g_main.listened.contains(std::string(kStoreRequested))) {
    done(false);
    return;
  }
  // As for a quit: the keys already on the display are the page's first.
  auto* store = new SessionStore{std::move(done)};
  after_display_keys([store] {
    g_timeout_add(kSessionQuitBoundMs, [](gpointer pending) -> gboolean {
      end_session_store(static_cast<SessionStore*>(pending), false);
      return G_SOURCE_REMOVE;
    }, store);
    after_keys_dispatched([store] { ask_page_to_store(store); });
  });
}

void present_main_window() {
  if (g_main.window != nullptr && !g_main.closing) gtk_window_present(g_main.window);
}

namespace {

// How long a second signal waits for a sign of life from the page.
constexpr guint kSecondSignalAnswerMs = 300;

// One check of whether the page answers, ended by its answer or the bound.
struct PageCheck {
  bool answered = false;
  int waiting = 2;
};

void end_page_check(PageCheck* check) {
  if (--check->waiting == 0) delete check;
}

}  // namespace

bool end_main_window_unless_page_answers() {
  if (g_main.window == nullptr || g_main.closing) return false;
  auto* check = new PageCheck;
  webkit_web_view_call_async_javascript_function(
      g_main.view, "return true;", -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        GError* failure = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(view), result, &failure);
        auto* pending = static_cast<PageCheck*>(data);
        if (value != nullptr) {
          pending->answered = true;
          g_object_unref(value);
        }
        g_clear_error(&failure);
        end_page_check(pending);
      },
      check);
  g_timeout_add(kSecondSignalAnswerMs, [](gpointer data) -> gboolean {
    auto* pending = static_cast<PageCheck*>(data);
    if (!pending->answered) destroy_window();
    end_page_check(pending);
    return G_SOURCE_REMOVE;
  }, check);
  return true;
}

std::vector<std::string> store_held_edits_after_commands() {
  std::vector<std::string> failures;
  command_lane().post([&failures] { failures = store_held_edits(); });
  command_lane().drain();
  return failures;
}

}  // namespace solvane
