// Test support for the updater: minisign keys and signatures made with
// Debian's minisign, and a loopback HTTPS file server (https_stub.py) with a
// certificate made by openssl for each test program run.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_home.h"

extern char** environ;

namespace solvane::testing {

namespace fs = std::filesystem;

// Runs a program found on PATH with its output on /dev/null; its exit code.
inline int run_program(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline fs::path make_temp_dir(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

inline std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

struct MinisignKey {
  fs::path public_file;
  fs::path secret_file;
  std::string public_text() const { return read_file(public_file); }
};

// A new password-less key pair in `dir`.
inline MinisignKey make_minisign_key(const fs::path& dir, const std::string& name) {
  MinisignKey key{dir / (name + ".pub"), dir / (name + ".key")};
  if (run_program({"minisign", "-G", "-f", "-W", "-p", key.public_file, "-s", key.secret_file}) !=
      0) {
    throw std::runtime_error("minisign -G failed");
  }
  return key;
}

// The signature file text of `file` ("ED" form, or "Ed" when legacy).
inline std::string minisign_sign(const MinisignKey& key, const fs::path& file, bool legacy = false,
                                 const std::string& trusted_comment = "solvane test") {
  fs::path sig = file.string() + ".minisig";
  std::vector<std::string> args{"minisign", "-S", "-s", key.secret_file, "-m", file,
                                "-x",       sig,  "-t", trusted_comment};
  if (legacy) args.push_back("-l");
  if (run_program(args) != 0) throw std::runtime_error("minisign -S failed");
  return read_file(sig);
}

// A self-signed certificate for 127.0.0.1: {certificate, key} paths in `dir`.
inline std::pair<fs::path, fs::path> make_loopback_certificate(const fs::path& dir) {
  fs::path cert = dir / "cert.pem";
  fs::path key = dir / "key.pem";
  if (run_program({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                   "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert, "-days",
                   "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}) != 0) {
    throw std::runtime_error("openssl req failed");
  }
  return {cert, key};
}

// https_stub.py serving `root`; stopped by the destructor.
class StubServer {
 public:
  StubServer(const fs::path& root, const fs::path& work, const fs::path& cert, const fs::path& key)
      : m_log(work / "requests.log") {
    fs::path port_file = work / "port";
    std::vector<std::string> args{
        "python3",     std::string(SOLVANE_SOURCE_DIR) + "/tests/app/update/https_stub.py",
        "--root",      root,
        "--log",       m_log,
        "--port-file", port_file,
        "--cert",      cert,
        "--key",       key};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("python3 could not be started");
    }
    // A loaded machine may take long to start Python; only the server's
    // exit or two minutes end the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!fs::exists(port_file)) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        throw std::runtime_error("https_stub.py ended before it listened");
      }
      if (std::chrono::steady_clock::now() > deadline) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        throw std::runtime_error("https_stub.py did not listen within two minutes");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_port = std::stoi(read_file(port_file));
  }
  ~StubServer() {
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  StubServer(const StubServer&) = delete;
  StubServer& operator=(const StubServer&) = delete;

  std::string url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + "/" + path;
  }
  // Every path requested so far, one per line.
  std::string requests() const { return read_file(m_log); }

 private:
  fs::path m_log;
  pid_t m_pid = 0;
  int m_port = 0;
};

}  // namespace solvane::testing
