#include "shell/config/app_config.h"

namespace solvane {

AppContext generate_app_context(std::span<const PageFile> files,
                                std::span<const std::string_view> script_hashes) {
  AppContext context;
  AppConfig& config = context.config;
  config.product_name = std::string(kProductName);
  config.version = std::string(kAppVersion);
  config.identifier = std::string(kAppIdentifier);
  config.windows.push_back(WindowConfig{.label = std::string(kMainWindowLabel),
                                        .url = "index.html",
                                        .title = "Solvane",
                                        .width = 1320.0,
                                        .height = 800.0});
  config.build = BuildConfig{"http://localhost:1420/", "../build",
                             {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                              "icons/icon.icns", "icons/icon.ico"}};
  config.updater = UpdaterConfig{{SOLVANE_UPDATE_ENDPOINT}, SOLVANE_UPDATE_PUBKEY};
  context.package = PackageInfo{"Solvane", std::string(kAppVersion), "you",
                                "A desktop web-view application", "Solvane"};
  context.page_files = files;
  context.script_hashes = script_hashes;
  return context;
}

}  // namespace solvane
