#include "shell/config/app_config.h"

#include <gtest/gtest.h>

namespace solvane {
namespace {

TEST(AppConfig, HoldsTheOneMainWindowAndTheUpdaterSettings) {
  AppContext context = generate_app_context({}, {});
  const AppConfig& config = context.config;
  EXPECT_EQ(config.product_name, "Solvane");
  EXPECT_EQ(config.version, "1.0.0");
  EXPECT_EQ(config.identifier, "com.tamberline.solvane");
  ASSERT_EQ(config.windows.size(), 1u);
  const WindowConfig& main = config.windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(main.title, "Solvane");
  EXPECT_EQ(main.width, 1320.0);
  EXPECT_EQ(main.height, 800.0);
  EXPECT_TRUE(main.decorated && main.resizable && main.visible);
  EXPECT_FALSE(main.centered || main.maximized || main.fullscreen);
  ASSERT_EQ(config.updater.endpoints.size(), 1u);
  EXPECT_TRUE(config.updater.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(config.updater.endpoints[0].ends_with("/updates/latest.json"));
  EXPECT_EQ(context.package.version, "1.0.0");
  EXPECT_EQ(config.build.bundle_icons.size(), 5u);
}

}  // namespace
}  // namespace solvane
