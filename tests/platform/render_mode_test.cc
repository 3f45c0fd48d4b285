#include "shell/platform/gtk/render_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace solvane {
namespace {

struct Case {
  const char* forced;
  std::optional<std::string> driver;  // the EGL driver's name; nothing: no EGL display
  RenderMode expected;
  bool driver_asked;
};

TEST(RenderMode, ForcedModeOrTheDriverDecides) {
  const Case cases[] = {
      {"gpu", "swrast", RenderMode::gpu, false},
      {"software", "iris", RenderMode::software, false},
      {nullptr, "swrast", RenderMode::software, true},
      {nullptr, "kms_swrast", RenderMode::software, true},
      {nullptr, "llvmpipe", RenderMode::software, true},
      {nullptr, "iris", RenderMode::gpu, true},
      {nullptr, "radeonsi", RenderMode::gpu, true},
      {nullptr, "", RenderMode::gpu, true},  // a driver that does not name itself
      {nullptr, std::nullopt, RenderMode::software, true},
      {"", "swrast", RenderMode::software, true},
      {"fast", "iris", RenderMode::gpu, true},  // an unknown mode is not taken
      {"swrast", "iris", RenderMode::gpu, true},
  };
  for (const Case& c : cases) {
    bool asked = false;
    const RenderMode mode = render_mode_for(c.forced, [&] {
      asked = true;
      return c.driver;
    });
    const std::string label = std::string(c.forced ? c.forced : "(unset)") + " / " +
                              (c.driver ? *c.driver : "(no EGL)");
    EXPECT_EQ(mode, c.expected) << label;
    EXPECT_EQ(asked, c.driver_asked) << label;
  }
}

}  // namespace
}  // namespace solvane
