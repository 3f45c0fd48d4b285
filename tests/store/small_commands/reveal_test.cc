#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

#include "store/store_commands.h"
#include "store/store_errors.h"
#include "tests/support/temp_home.h"

extern char** environ;

namespace solvane {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

constexpr const char* kInterfaceXml =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' direction='in'/>"
    "<arg type='s' direction='in'/></method>"
    "</interface></node>";

// A stand-in org.freedesktop.FileManager1 on the test bus, served from its
// own thread; records every ShowItems call.
class FakeFileManager {
 public:
  struct Call {
    std::vector<std::string> uris;
    std::string startup_id;
  };

  FakeFileManager(const std::string& address, bool refuse) : m_refuse(refuse) {
    std::promise<void> ready;
    m_thread = std::thread([this, address, &ready] { serve(address, ready); });
    ready.get_future().wait();
  }
  ~FakeFileManager() {
    g_main_context_invoke(
        m_context,
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        m_loop);
    m_thread.join();
  }

  std::vector<Call> calls() {
    std::lock_guard lock(m_mutex);
    return m_calls;
  }

 private:
  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* method, GVariant* parameters,
                        GDBusMethodInvocation* invocation, gpointer self_ptr) {
    auto* self = static_cast<FakeFileManager*>(self_ptr);
    Call call;
    GVariantIter* uris = nullptr;
    const gchar* startup = nullptr;
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    const gchar* uri;
    while (g_variant_iter_loop(uris, "&s", &uri)) call.uris.emplace_back(uri);
    g_variant_iter_free(uris);
    call.startup_id = startup;
    {
      std::lock_guard lock(self->m_mutex);
      if (std::string_view(method) == "ShowItems") self->m_calls.push_back(call);
    }
    if (self->m_refuse) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                                 "cannot show that");
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  void serve(const std::string& address, std::promise<void>& ready) {
    m_context = g_main_context_new();
    g_main_context_push_thread_default(m_context);
    m_loop = g_main_loop_new(m_context, FALSE);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
    static const GDBusInterfaceVTable vtable = {on_method, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0],
                                      &vtable, this, nullptr, nullptr);
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.FileManager1", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE,
        -1, nullptr, nullptr);
    if (owned) g_variant_unref(owned);
    ready.set_value();
    g_main_loop_run(m_loop);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_dbus_node_info_unref(node);
    g_main_loop_unref(m_loop);
    g_main_context_pop_thread_default(m_context);
    g_main_context_unref(m_context);
  }

  bool m_refuse;
  std::thread m_thread;
  GMainContext* m_context = nullptr;
  GMainLoop* m_loop = nullptr;
  std::mutex m_mutex;
  std::vector<Call> m_calls;
};

// A private session bus (no activatable services) and a default folder
// handler that logs what it is asked to open, for the whole suite.
class Reveal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "solvane-reveal-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    s_dir = new fs::path(pattern);
    fs::path socket = *s_dir / "bus";
    testing::write_file(*s_dir / "bus.conf",
                        "<busconfig><type>session</type><listen>unix:path=" + socket.string() +
                            "</listen><auth>EXTERNAL</auth><policy context='default'>"
                            "<allow send_destination='*' eavesdrop='true'/>"
                            "<allow eavesdrop='true'/><allow own='*'/></policy></busconfig>");
    std::string config = "--config-file=" + (*s_dir / "bus.conf").string();
    char* argv[] = {const_cast<char*>("dbus-daemon"), config.data(), const_cast<char*>("--nofork"),
                    nullptr};
    ASSERT_EQ(posix_spawnp(&s_daemon, "dbus-daemon", nullptr, nullptr, argv, environ), 0);
    for (int i = 0; i < 200 && !fs::exists(socket); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    s_address = new std::string("unix:path=" + socket.string());
    setenv("DBUS_SESSION_BUS_ADDRESS", s_address->c_str(), 1);

    testing::write_file(*s_dir / "open-folder.sh",
                        "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened_log().string() + "'\n");
    fs::permissions(*s_dir / "open-folder.sh", fs::perms::owner_all);
    testing::write_file(*s_dir / "data" / "applications" / "solvane-test-folders.desktop",
                        "[Desktop Entry]\nType=Application\nName=Folders\nExec=" +
                            (*s_dir / "open-folder.sh").string() +
                            " %u\nMimeType=inode/directory;\nNoDisplay=true\n");
    testing::write_file(*s_dir / "config" / "mimeapps.list",
                        "[Default Applications]\ninode/directory=solvane-test-folders.desktop\n");
    setenv("XDG_DATA_HOME", (*s_dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (*s_dir / "config").c_str(), 1);
  }
  static void TearDownTestSuite() {
    kill(s_daemon, SIGTERM);
    waitpid(s_daemon, nullptr, 0);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(*s_dir);
    delete s_dir;
    delete s_address;
  }

  static fs::path opened_log() { return *s_dir / "opened.log"; }

  static std::string wait_for_opened() {
    for (int i = 0; i < 200 && testing::read_file(opened_log()).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return testing::read_file(opened_log());
  }

  void note(const fs::path& file, const std::string& id) {
    testing::write_file(file, "---\nid: " + id + "\n---\n# A note\n");
  }

  TempHome m_home;
  static fs::path* s_dir;
  static std::string* s_address;
  static pid_t s_daemon;
};

fs::path* Reveal::s_dir;
std::string* Reveal::s_address;
pid_t Reveal::s_daemon;

TEST_F(Reveal, SendsExactlyOneEscapedUri) {
  note(m_home.notes() / "archived" / "My note #1 50%.md", "n-1");
  FakeFileManager manager(*s_address, false);
  ASSERT_TRUE(show_note_in_file_manager("n-1").ok());
  auto calls = manager.calls();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].uris.size(), 1u);
  EXPECT_EQ(calls[0].uris[0],
            "file://" + m_home.notes().string() + "/archived/My%20note%20%231%2050%25.md");
  EXPECT_EQ(calls[0].startup_id, "");
}

TEST_F(Reveal, LooksUpTheSanitizedId) {
  note(m_home.notes() / "Other.md", "ab");
  note(m_home.notes() / "a/b.md", "a/b");  // never named by the raw id
  FakeFileManager manager(*s_address, false);
  ASSERT_TRUE(show_note_in_file_manager("a/b").ok());
  auto calls = manager.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].uris,
            std::vector<std::string>{"file://" + m_home.notes().string() + "/Other.md"});
}

TEST_F(Reveal, RejectsInvalidAndUnknownIdsWithoutCallingTheFileManager) {
  note(m_home.notes() / "Present.md", "present");
  FakeFileManager manager(*s_address, false);
  struct Case {
    const char* id;
    std::string_view error;
  } cases[] = {
      {"..", kInvalidNoteId},          {"...", kInvalidNoteId}, {" . . ", kInvalidNoteId},
      {"/:*?<>|\"\\", kInvalidNoteId}, {"", kInvalidNoteId},    {"absent", kNoteFileNotFound},
  };
  for (const Case& c : cases) {
    Status s = show_note_in_file_manager(c.id);
    ASSERT_FALSE(s.ok()) << c.id;
    EXPECT_EQ(s.error(), c.error) << c.id;
  }
  EXPECT_TRUE(manager.calls().empty());
}

TEST_F(Reveal, AFileManagerThatRefusesIsReported) {
  note(m_home.notes() / "Live.md", "live");
  FakeFileManager manager(*s_address, true);
  EXPECT_EQ(show_note_in_file_manager("live").error(), kRevealFailed);
  EXPECT_EQ(manager.calls().size(), 1u);
}

TEST_F(Reveal, WithoutAFileManagerServiceOpensTheContainingFolder) {
  note(m_home.notes() / "archived" / "Old note.md", "old");
  fs::remove(opened_log());
  ASSERT_TRUE(show_note_in_file_manager("old").ok());
  EXPECT_EQ(wait_for_opened(), (m_home.notes() / "archived").string() + "\n");

  // The folder handler cannot be started.
  fs::rename(*s_dir / "open-folder.sh", *s_dir / "open-folder.off");
  Status failed = show_note_in_file_manager("old");
  fs::rename(*s_dir / "open-folder.off", *s_dir / "open-folder.sh");
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().starts_with("Could not open the file manager: ")) << failed.error();
}

}  // namespace
}  // namespace solvane
