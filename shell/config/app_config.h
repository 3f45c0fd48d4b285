// The compiled-in application configuration and package information.
//
// Built once at start-up on the configuration thread (generate_app_context)
// and owned by the shell for the life of the process. Plain data only.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "webui/config/page_files.h"

namespace solvane {

inline constexpr std::string_view kProductName = "Solvane";
inline constexpr std::string_view kAppVersion = SOLVANE_VERSION;
inline constexpr std::string_view kAppIdentifier = "com.tamberline.solvane";
inline constexpr std::string_view kMainWindowLabel = "main";

struct WindowConfig {
  std::string label;
  std::string url;  // a page of the embedded files
  std::string title;
  double width = 0;
  double height = 0;
  bool decorated = true;
  bool resizable = true;
  bool visible = true;
  bool centered = false;
  bool maximized = false;
  bool fullscreen = false;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // https only
  std::string pubkey;                  // Base64 of the minisign public key text
};

struct BuildConfig {
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
};

struct PackageInfo {
  std::string name;
  std::string version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  BuildConfig build;
  UpdaterConfig updater;
};

struct AppContext {
  AppConfig config;
  PackageInfo package;
  std::span<const PageFile> page_files;
  std::span<const std::string_view> script_hashes;
};

// Builds the application context from the compiled-in values and the given
// page-file table.
AppContext generate_app_context(std::span<const PageFile> files,
                                std::span<const std::string_view> script_hashes);

}  // namespace solvane
