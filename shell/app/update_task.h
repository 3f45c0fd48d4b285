// The start-up update task: once per process, silently, ask the update
// endpoint for a newer version and, when one is offered, download, verify and
// start its installer, then end the application.
//
// The manifest at the endpoint is a JSON object:
//   {"version": "1.2.0", "url": "https://...", "signature": "<Base64>"}
// "version" is a semantic version, "url" the https address of the package and
// "signature" the Base64 of the package's minisign signature file text. Other
// keys are ignored. Everything here blocks; the task runs on its own thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app/app_handle.h"
#include "shell/app/update_transfer.h"
#include "shell/config/app_config.h"
#include "store/result.h"

namespace solvane {

inline constexpr std::size_t kMaxManifestBytes = 64 * 1024;
inline constexpr std::size_t kMaxPackageBytes = 256 * 1024 * 1024;

struct OfferedUpdate {
  std::string version;
  std::string url;
  std::string signature;  // the signature file's text (decoded)
};

class Updater {
 public:
  // Fails when no endpoint is given, an endpoint is not https, or the key is
  // not the Base64 of a minisign public key text.
  static Result<Updater> create(const UpdaterConfig& config, std::string running_version,
                                TransferOptions transfer = {});

  // The first endpoint whose manifest can be fetched and read decides: an
  // update when its version is newer than the running one, none otherwise.
  // Fails when no manifest can be fetched or the one fetched is malformed.
  Result<std::optional<OfferedUpdate>> check() const;

  // Downloads the package (at most kMaxPackageBytes), verifies its signature
  // with the configured key, checks that the signed trusted comment names the
  // offered version and the package's file (update_release.h) and starts
  // exactly the verified bytes as the installer. Success means the installer
  // is running.
  Status download_and_install(const OfferedUpdate& update) const;

 private:
  Updater() = default;

  std::vector<std::string> m_endpoints;
  std::string m_public_key;  // key file text
  std::string m_running_version;
  TransferOptions m_transfer;
};

// Reads a manifest body; fails when it is not a JSON object with the three
// string keys, the version does not parse, the address is not https or the
// signature is not Base64.
Result<OfferedUpdate> parse_update_manifest(const std::string& body);

// The whole task: obtain the updater, check, download and install, then
// app.request_exit(0). Returns why it stopped (for tests; the task itself
// reports nothing): success only once the installer has been started.
Status run_update_check(AppHandle& app, const UpdaterConfig& config,
                        const std::string& running_version, const TransferOptions& transfer = {});

}  // namespace solvane
