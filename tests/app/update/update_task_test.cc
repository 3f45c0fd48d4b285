#include "shell/app/update_task.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "tests/app/update/update_fixture.h"

namespace solvane {
namespace {

using namespace solvane::testing;

constexpr int kStayedUp = 77;

// Ends the (child) process with the status the task asks for.
class ExitingApp : public AppHandle {
 public:
  void emit(const std::string&, const std::string&) override { std::_Exit(90); }
  void request_exit(int status) override {
    fflush(nullptr);
    std::_Exit(status);
  }
};

// A loopback port that nothing listens on.
int closed_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

class UpdateTask : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new fs::path(make_temp_dir("solvane-updates"));
    // A failure here fails every test (GoogleTest would report them skipped).
    try {
      fs::create_directories(*s_dir / "www");
      auto [cert, key] = make_loopback_certificate(*s_dir);
      s_cert = new fs::path(cert);
      s_key = new MinisignKey(make_minisign_key(*s_dir, "trusted"));
      s_other = new MinisignKey(make_minisign_key(*s_dir, "other"));
      s_server = new StubServer(*s_dir / "www", *s_dir, cert, key);
    } catch (const std::exception& e) {
      s_setup_error = new std::string(e.what());
    }
  }
  static void TearDownTestSuite() {
    delete s_server;
    fs::remove_all(*s_dir);
    delete s_dir;
    delete s_cert;
    delete s_key;
    delete s_other;
    delete s_setup_error;
    s_setup_error = nullptr;
  }

  void SetUp() override {
    m_case = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_work = make_temp_dir("solvane-update-case");
    m_runtime = m_work / "runtime";
    fs::create_directories(m_runtime);
    setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    m_marker = m_work / "installer-ran";
    if (s_setup_error) FAIL() << "setting up the update server failed: " << *s_setup_error;
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(m_work);
  }

  std::string package_text() const {
    return "#!/bin/sh\nprintf '%s' \"$1\" > '" + m_marker.string() + "'\n";
  }

  struct Release {
    std::string version = "1.1.0";
    const MinisignKey* signer = nullptr;  // the trusted key when null
    bool legacy = false;
    bool tamper = false;        // serve other bytes than were signed
    bool serve_package = true;  // false: the package address answers 404
    // The signed trusted comment; by default it names the version and the
    // file as publishers sign them, beside minisign's own timestamp field.
    std::optional<std::string> comment;
  };

  // Publishes `release` under www/<folder>/ and returns the manifest address.
  std::string publish(const std::string& folder, const Release& release) {
    fs::path dir = *s_dir / "www" / folder;
    fs::path signed_file = m_work / (folder + ".pkg");
    write_file(signed_file, package_text());
    const std::string comment = release.comment.value_or(
        "timestamp:1700000000\tversion:" + release.version + "\tfile:package");
    std::string signature = minisign_sign(release.signer ? *release.signer : *s_key, signed_file,
                                          release.legacy, comment);
    std::string served = package_text();
    if (release.tamper) served.back() = ' ';
    if (release.serve_package) write_file(dir / "package", served);
    write_file(dir / "latest.json", "{\"version\":\"" + release.version + "\",\"url\":\"" +
                                        s_server->url(folder + "/package") + "\",\"signature\":\"" +
                                        base64(signature) + "\",\"notes\":\"ignored\"}");
    return s_server->url(folder + "/latest.json");
  }

  UpdaterConfig config_for(const std::string& endpoint) const {
    return UpdaterConfig{{endpoint}, base64(s_key->public_text())};
  }

  struct ChildRun {
    int exit_code = -1;
    std::string output;
  };

  // Runs the whole task in a child process, as the application would, with
  // its standard output and error captured.
  ChildRun run_task_in_child(const UpdaterConfig& config) {
    fs::path output = m_work / "output";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      dup2(fd, 2);
      ExitingApp app;
      TransferOptions transfer{s_cert->string()};
      (void)run_update_check(app, config, "1.0.0", transfer);
      fflush(nullptr);
      std::_Exit(kStayedUp);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(output)};
  }

  bool runtime_is_empty() const { return fs::is_empty(m_runtime); }

  bool requested(const std::string& path) const {
    return s_server->requests().find("/" + path + "\n") != std::string::npos;
  }

  static fs::path* s_dir;
  static fs::path* s_cert;
  static MinisignKey* s_key;
  static MinisignKey* s_other;
  static StubServer* s_server;
  static std::string* s_setup_error;

  std::string m_case;
  fs::path m_work;
  fs::path m_runtime;
  fs::path m_marker;
};

fs::path* UpdateTask::s_dir;
fs::path* UpdateTask::s_cert;
MinisignKey* UpdateTask::s_key;
MinisignKey* UpdateTask::s_other;
StubServer* UpdateTask::s_server;
std::string* UpdateTask::s_setup_error;

TEST_F(UpdateTask, NewerSignedVersionStartsTheVerifiedInstallerAndExitsWithZero) {
  for (bool legacy : {false, true}) {
    std::string folder = m_case + (legacy ? "-legacy" : "-prehashed");
    fs::remove(m_marker);
    ChildRun run = run_task_in_child(config_for(publish(folder, {.legacy = legacy})));
    EXPECT_EQ(run.exit_code, 0) << folder;
    EXPECT_EQ(run.output, "") << folder;

    // The installer runs detached and is told which program it replaces.
    for (int i = 0; i < 200 && read_file(m_marker).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(read_file(m_marker), fs::read_symlink("/proc/self/exe").string()) << folder;

    // Exactly the verified bytes, in a private folder, executable by the user only.
    bool found = false;
    for (const auto& private_dir : fs::directory_iterator(m_runtime)) {
      struct stat dir_info {};
      ASSERT_EQ(stat(private_dir.path().c_str(), &dir_info), 0);
      EXPECT_EQ(dir_info.st_mode & 0777, 0700u);
      for (const auto& file : fs::directory_iterator(private_dir.path())) {
        struct stat file_info {};
        ASSERT_EQ(stat(file.path().c_str(), &file_info), 0);
        EXPECT_EQ(file_info.st_mode & 0777, 0700u);
        EXPECT_EQ(read_file(file.path()), package_text());
        found = true;
      }
      fs::remove_all(private_dir.path());
    }
    EXPECT_TRUE(found) << folder;
  }
}

TEST_F(UpdateTask, EveryFailureLeavesTheApplicationRunningSilently) {
  struct Case {
    const char* name;
    Release release;
    bool endpoint_down = false;
    bool manifest_missing = false;
    bool package_requested = false;
  } cases[] = {
      {"endpoint down", {}, true},
      {"manifest 404", {}, false, true},
      {"same version", {.version = "1.0.0"}},
      {"older version", {.version = "0.9.12"}},
      {"pre-release of the running version", {.version = "1.0.0-rc.1"}},
      {"package 404", {.serve_package = false}, false, false, true},
      {"tampered package", {.tamper = true}, false, false, true},
      {"wrong key", {.signer = s_other}, false, false, true},
      // An old signed package offered as a newer version.
      {"signed as an older version", {.comment = "version:0.9.0\tfile:package"}, false, false,
       true},
      {"signed as a pre-release", {.comment = "version:1.1.0-rc.1\tfile:package"}, false, false,
       true},
      {"signed as another file", {.comment = "version:1.1.0\tfile:other"}, false, false, true},
      {"signed without a version", {.comment = "file:package"}, false, false, true},
      {"signed without a file", {.comment = "version:1.1.0"}, false, false, true},
      {"signed with two versions",
       {.comment = "version:0.9.0\tversion:1.1.0\tfile:package"}, false, false, true},
      {"minisign's default comment", {.comment = "timestamp:1700000000\tfile:package\thashed"},
       false, false, true},
  };
  int index = 0;
  for (const Case& c : cases) {
    std::string folder = m_case + "-" + std::to_string(index++);
    std::string endpoint = publish(folder, c.release);
    if (c.manifest_missing) fs::remove(*s_dir / "www" / folder / "latest.json");
    if (c.endpoint_down) {
      endpoint = "https://127.0.0.1:" + std::to_string(closed_port()) + "/updates/latest.json";
    }
    ChildRun run = run_task_in_child(config_for(endpoint));
    EXPECT_EQ(run.exit_code, kStayedUp) << c.name;
    EXPECT_EQ(run.output, "") << c.name;
    EXPECT_TRUE(runtime_is_empty()) << c.name;
    EXPECT_EQ(requested(folder + "/package"), c.package_requested) << c.name;
    EXPECT_FALSE(fs::exists(m_marker)) << c.name;
  }
}

TEST_F(UpdateTask, MalformedManifestsOfferNothing) {
  const char* manifests[] = {
      "not json",
      "[]",
      "{\"version\":\"2.0.0\",\"url\":\"https://127.0.0.1/p\"}",
      "{\"version\":2,\"url\":\"https://127.0.0.1/p\",\"signature\":\"\"}",
      "{\"version\":\"2.0\",\"url\":\"https://127.0.0.1/p\",\"signature\":\"\"}",
      "{\"version\":\"2.0.0\",\"url\":\"http://127.0.0.1/p\",\"signature\":\"\"}",
      "{\"version\":\"2.0.0\",\"url\":\"https://127.0.0.1/p\",\"signature\":\"#\"}",
  };
  for (const char* manifest : manifests) {
    EXPECT_FALSE(parse_update_manifest(manifest).ok()) << manifest;
  }
  Result<OfferedUpdate> good = parse_update_manifest(
      "{\"version\":\"2.0.0\",\"url\":\"https://127.0.0.1/p\",\"signature\":\"aGk=\",\"x\":1}");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good->version, "2.0.0");
  EXPECT_EQ(good->signature, "hi");
}

TEST_F(UpdateTask, UpdaterNeedsHttpsEndpointsAndAMinisignKey) {
  std::string key = base64(s_key->public_text());
  struct Case {
    const char* name;
    UpdaterConfig config;
    const char* version;
  } cases[] = {
      {"no endpoint", {{}, key}, "1.0.0"},
      {"plain http", {{"http://127.0.0.1/latest.json"}, key}, "1.0.0"},
      {"empty key", {{"https://127.0.0.1/latest.json"}, ""}, "1.0.0"},
      {"key not Base64", {{"https://127.0.0.1/latest.json"}, "###"}, "1.0.0"},
      {"Base64 of no key", {{"https://127.0.0.1/latest.json"}, base64("hello")}, "1.0.0"},
      {"running version", {{"https://127.0.0.1/latest.json"}, key}, "1.0"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Updater::create(c.config, c.version).ok()) << c.name;
  }
  EXPECT_TRUE(Updater::create({{"https://127.0.0.1/latest.json"}, key}, "1.0.0").ok());

  // The compiled-in settings make a working updater for the running version
  // (a build configured without a key has no updater, by choice).
  AppContext built_in = generate_app_context({}, {});
  if (!built_in.config.updater.pubkey.empty()) {
    EXPECT_TRUE(Updater::create(built_in.config.updater, built_in.package.version).ok());
  }
}

TEST_F(UpdateTask, DownloadsAreCappedVerifiedAndHttpsOnly) {
  write_file(*s_dir / "www" / m_case / "ten", "0123456789");
  std::string url = s_server->url(m_case + "/ten");
  TransferOptions trusted{s_cert->string()};
  EXPECT_EQ(https_get(url, 10, trusted).value(), "0123456789");
  EXPECT_FALSE(https_get(url, 9, trusted).ok());
  // The loopback certificate is not trusted by the system.
  EXPECT_FALSE(https_get(url, 10, {}).ok());
  EXPECT_FALSE(https_get(s_server->url(m_case + "/missing"), 10, trusted).ok());
  std::string plain = "http" + url.substr(5);
  EXPECT_FALSE(https_get(plain, 10, trusted).ok());
}

}  // namespace
}  // namespace solvane
