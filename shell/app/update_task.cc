#include "shell/app/update_task.h"

#include <nlohmann/json.hpp>
#include <thread>

#include "shell/app/background.h"
#include "shell/app/update_install.h"
#include "shell/app/update_release.h"
#include "shell/app/update_signature.h"
#include "shell/app/update_version.h"

namespace solvane {

Result<Updater> Updater::create(const UpdaterConfig& config, std::string running_version,
                                TransferOptions transfer) {
  if (config.endpoints.empty()) return error("no update endpoint");
  for (const std::string& endpoint : config.endpoints) {
    if (!endpoint.starts_with("https://")) return error("update endpoint is not https");
  }
  Result<std::string> key = decode_base64(config.pubkey);
  if (!key.ok()) return error("update key is not Base64");
  if (!is_minisign_public_key(*key)) return error("update key is not a minisign public key");
  if (!parse_semantic_version(running_version)) return error("running version is not semantic");
  Updater updater;
  updater.m_endpoints = config.endpoints;
  updater.m_public_key = std::move(*key);
  updater.m_running_version = std::move(running_version);
  updater.m_transfer = std::move(transfer);
  return updater;
}

Result<OfferedUpdate> parse_update_manifest(const std::string& body) {
  nlohmann::json manifest = nlohmann::json::parse(body, nullptr, false);
  if (!manifest.is_object()) return error("manifest is not a JSON object");
  auto text = [&](const char* key) -> const std::string* {
    auto it = manifest.find(key);
    return it != manifest.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  const std::string* version = text("version");
  const std::string* url = text("url");
  const std::string* signature = text("signature");
  if (!version || !url || !signature) return error("manifest lacks version, url or signature");
  if (!parse_semantic_version(*version)) return error("manifest version is not semantic");
  if (!url->starts_with("https://")) return error("package address is not https");
  Result<std::string> signature_text = decode_base64(*signature);
  if (!signature_text.ok()) return error("manifest signature is not Base64");
  return OfferedUpdate{*version, *url, std::move(*signature_text)};
}

Result<std::optional<OfferedUpdate>> Updater::check() const {
  std::string last_error = "no update endpoint";
  for (const std::string& endpoint : m_endpoints) {
    Result<std::string> body = https_get(endpoint, kMaxManifestBytes, m_transfer);
    if (!body.ok()) {
      last_error = body.error();
      continue;
    }
    Result<OfferedUpdate> offered = parse_update_manifest(*body);
    if (!offered.ok()) return std::move(offered).take_error();
    if (!is_newer_version(offered->version, m_running_version)) {
      return std::optional<OfferedUpdate>();
    }
    return std::optional<OfferedUpdate>(std::move(*offered));
  }
  return error(last_error);
}

Status Updater::download_and_install(const OfferedUpdate& update) const {
  Result<std::string> package = https_get(update.url, kMaxPackageBytes, m_transfer);
  if (!package.ok()) return std::move(package).take_error();
  Result<std::string> trusted_comment = verify_minisign(m_public_key, update.signature, *package);
  if (!trusted_comment.ok()) return std::move(trusted_comment).take_error();
  Status release = check_signed_release(*trusted_comment, update.version, update.url);
  if (!release.ok()) return release;
  return install_package(*package);
}

Status run_update_check(AppHandle& app, const UpdaterConfig& config,
                        const std::string& running_version, const TransferOptions& transfer) {
  Result<Updater> updater = Updater::create(config, running_version, transfer);
  if (!updater.ok()) return std::move(updater).take_error();
  Result<std::optional<OfferedUpdate>> offered = updater->check();
  if (!offered.ok()) return std::move(offered).take_error();
  if (!offered->has_value()) return error("no newer version offered");
  Status installed = updater->download_and_install(**offered);
  if (!installed.ok()) return installed;
  app.request_exit(0);
  return {};
}

void spawn_update_check(std::shared_ptr<AppHandle> app) {
  try {
    std::thread([app = std::move(app)] {
      AppContext context = generate_app_context({}, {});
      (void)run_update_check(*app, context.config.updater, context.package.version);
    }).detach();
  } catch (...) {
    // No thread, no update check; the application runs on.
  }
}

}  // namespace solvane
