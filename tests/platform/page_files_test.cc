#include "webui/config/page_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "shell/glass_back/glass_back.h"
#include "shell/platform/gtk/main_window.h"
#include "shell/platform/gtk/page_scheme.h"
#include "tests/support/temp_home.h"
#include "webui/config/permissions.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

TEST(PageFiles, EveryEntryDecompressesToTheBuiltFile) {
  const fs::path build = fs::path(SOLVANE_BINARY_DIR) / "page" / "site";
  std::set<std::string> on_disk;
  for (const auto& entry : fs::recursive_directory_iterator(build)) {
    if (entry.is_regular_file()) on_disk.insert("/" + fs::relative(entry.path(), build).string());
  }
  std::set<std::string> embedded;
  for (const PageFile& file : page_files()) {
    embedded.insert(std::string(file.key));
    auto plain = brotli_decompress(file.brotli);
    ASSERT_TRUE(plain.has_value()) << file.key;
    EXPECT_EQ(*plain, testing::read_file(build / std::string(file.key).substr(1))) << file.key;
  }
  EXPECT_EQ(embedded, on_disk);
}

TEST(PageFiles, LooksUpExactKeysOnly) {
  EXPECT_TRUE(page_file_contents("/index.html").has_value());
  EXPECT_FALSE(page_file_contents("index.html").has_value());
  EXPECT_FALSE(page_file_contents("/nope").has_value());
  EXPECT_FALSE(brotli_decompress("not brotli").has_value());
}

TEST(PageFiles, MapsRequestsToKeysAndTypes) {
  EXPECT_EQ(page_key_for_path("/"), "/index.html");
  EXPECT_EQ(page_key_for_path("/_app/a%20b.js"), "/_app/a b.js");
  EXPECT_EQ(page_mime_type("/_app/immutable/entry/start.js"), "text/javascript");
  EXPECT_EQ(page_mime_type("/fonts/x.woff2"), "font/woff2");
  EXPECT_EQ(page_mime_type("/index.html"), "text/html");
  EXPECT_TRUE(is_page_uri("solvane://localhost/"));
  EXPECT_TRUE(is_page_uri("solvane://localhost/x?y"));
  EXPECT_FALSE(is_page_uri("solvane://localhost.evil/"));
  EXPECT_FALSE(is_page_uri("https://localhost/"));
}

TEST(Permissions, AllowsExactlyThePluginCommandsTheShellAnswers) {
  std::set<std::string> answered;
  for (std::string_view name : window_operation_names()) answered.emplace(name);
  for (std::string_view name : glass_back_commands()) {
    answered.insert(std::string(kGlassBackPrefix) + std::string(name));
  }
  std::set<std::string> allowed;
  for (std::string_view name : allowed_plugin_commands()) allowed.emplace(name);
  for (const auto& name : allowed) EXPECT_TRUE(answered.contains(name)) << name << " is not answered";
  for (const auto& name : answered) EXPECT_TRUE(allowed.contains(name)) << name << " is not allowed";
  // Looked up by binary search.
  EXPECT_TRUE(std::is_sorted(allowed_plugin_commands().begin(), allowed_plugin_commands().end()));
}

TEST(Permissions, GrantsOnlyTheListToTheEmbeddedPageInMain) {
  struct Case {
    const char* command;
    const char* label;
    bool local;
    bool allowed;
  } cases[] = {
      {"write_note_file", "main", true, true},
      {"write_note_file", "main", false, false},
      {"write_note_file", "other", true, false},
      {"plugin:window|set_size", "main", true, true},
      {"plugin:window|set_theme", "main", true, true},
      {"plugin:window|set_theme", "main", false, false},
      {"plugin:window|set_title", "main", true, false},
      {"plugin:window|minimize", "main", true, false},
      {"plugin:glass-back|set_state", "main", true, false},
      {"plugin:glass-back|set_chrome", "main", true, true},
      {"plugin:glass-back|set_chrome", "main", false, false},
      {"plugin:glass-back|set_chrome", "mainx", true, false},
      {"plugin:event|listen", "main", true, true},
      {"plugin:event|emit", "main", true, false},
      {"plugin:app|version", "main", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(command_allowed(c.command, c.label, c.local), c.allowed)
        << c.command << " " << c.label << " " << c.local;
  }
  EXPECT_TRUE(opener_allows_url("https://example.org"));
  EXPECT_TRUE(opener_allows_url("mailto:a@b.c"));
  EXPECT_TRUE(opener_allows_url("TEL:123"));
  EXPECT_FALSE(opener_allows_url("file:///etc/passwd"));
  EXPECT_FALSE(opener_allows_url("javascript:alert(1)"));
}

}  // namespace
}  // namespace solvane
