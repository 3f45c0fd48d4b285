#include "shell/platform/gtk/window_theme.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace solvane {
namespace {

TEST(WindowTheme, ReadsWhatItWritesAndNothingElse) {
  for (const WindowTheme& theme : {WindowTheme{"auto", false}, WindowTheme{"auto", true},
                                   WindowTheme{"light", false}, WindowTheme{"dark", true}}) {
    EXPECT_EQ(parse_window_theme(window_theme_text(theme)), theme) << window_theme_text(theme);
  }
  const struct {
    const char* text;
    std::optional<WindowTheme> expected;
  } cases[] = {
      {"dark dark", WindowTheme{"dark", true}},  // no line end
      {"auto light\n", WindowTheme{"auto", false}},
      {"", std::nullopt},
      {"dark", std::nullopt},
      {"dark  dark\n", std::nullopt},
      {"Dark dark\n", std::nullopt},
      {"sepia dark\n", std::nullopt},
      {"dark grey\n", std::nullopt},
      {"dark dark\nlight light\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_window_theme(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace solvane
