#include "shell/platform/gtk/render_mode.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <array>
#include <string_view>

namespace solvane {
namespace {

// Mesa's drivers that draw in software (llvmpipe and softpipe come through
// these).
constexpr std::array<std::string_view, 4> kSoftwareDrivers = {"swrast", "kms_swrast", "llvmpipe",
                                                              "softpipe"};

constexpr char kFlatEffectsScript[] = "document.documentElement.classList.add('flat-effects');";

EGLDisplay display_of(GdkDisplay* display) {
  if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
    return eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, gdk_x11_display_get_xdisplay(display),
                                 nullptr);
  }
#ifdef GDK_WINDOWING_WAYLAND
  if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display)) {
    return eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR,
                                 gdk_wayland_display_get_wl_display(display), nullptr);
  }
#endif
  return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// The EGL driver's name on GTK's display. The display stays initialised:
// the web view's own EGL display on the same connection is this one, so
// its start finds the driver loaded.
std::optional<std::string> egl_driver_name() {
  EGLDisplay display = display_of(gdk_display_get_default());
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return std::nullopt;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (extensions == nullptr || std::string_view(extensions).find("EGL_MESA_query_driver") ==
                                   std::string_view::npos) {
    return std::string();
  }
  auto name_of = reinterpret_cast<PFNEGLGETDISPLAYDRIVERNAMEPROC>(
      eglGetProcAddress("eglGetDisplayDriverName"));
  const char* name = name_of != nullptr ? name_of(display) : nullptr;
  return std::string(name != nullptr ? name : "");
}

}  // namespace

RenderMode render_mode_for(const char* forced,
                           const std::function<std::optional<std::string>()>& driver) {
  const std::string_view wanted = forced != nullptr ? forced : "";
  if (wanted == "gpu") return RenderMode::gpu;
  if (wanted == "software") return RenderMode::software;
  if (!wanted.empty()) g_warning("SOLVANE_RENDER_MODE: unknown mode \"%s\"", forced);
  const std::optional<std::string> name = driver();
  if (!name) return RenderMode::software;  // no GL to composite on
  for (std::string_view software : kSoftwareDrivers) {
    if (*name == software) return RenderMode::software;
  }
  return RenderMode::gpu;
}

RenderMode render_mode() {
  static const RenderMode mode = [] {
    const gint64 start = g_get_monotonic_time();
    const RenderMode chosen = render_mode_for(g_getenv("SOLVANE_RENDER_MODE"), egl_driver_name);
    g_debug("render mode %s, chosen in %.1f ms", chosen == RenderMode::gpu ? "gpu" : "software",
            static_cast<double>(g_get_monotonic_time() - start) / 1000.0);
    return chosen;
  }();
  return mode;
}

void apply_render_mode(WebKitSettings* settings, WebKitUserContentManager* content) {
  if (render_mode() != RenderMode::software) return;
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  WebKitUserScript* script = webkit_user_script_new(
      kFlatEffectsScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace solvane
