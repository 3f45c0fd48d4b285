// How the web view draws. Where the display's GL is a real GPU, the page is
// composited on it; where GL is drawn in software, the page is painted
// without compositing, which puts a key's change on the screen several times
// sooner there, and the page is told so that effects which need compositing
// (backdrop blurs) take a look that does not.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

namespace solvane {

enum class RenderMode { gpu, software };

// The mode `forced` names ("gpu" or "software", from SOLVANE_RENDER_MODE),
// else the one the display's EGL driver calls for: `driver` answers its name
// ("" when the driver does not tell it), or nothing when there is no usable
// EGL display. It is asked only when nothing is forced.
RenderMode render_mode_for(const char* forced,
                           const std::function<std::optional<std::string>()>& driver);

// The mode of this process, chosen once on the first call (after GTK is
// initialised).
RenderMode render_mode();

// Applies the mode to a web view: its settings, and the class "flat-effects"
// on the page's root element in the software mode.
void apply_render_mode(WebKitSettings* settings, WebKitUserContentManager* content);

}  // namespace solvane
