// Serves the embedded page files under solvane://localhost/.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

namespace solvane {

inline constexpr const char* kPageScheme = "solvane";
inline constexpr const char* kPageUrl = "solvane://localhost/";

// Registers the scheme on the context as secure, CORS-enabled and local.
void register_page_scheme(WebKitWebContext* context);

// The table key for a request path ("/" is "/index.html"); none for a path
// that cannot name a page file.
std::optional<std::string> page_key_for_path(std::string_view path);

// Whether a URI belongs to the embedded page (origin solvane://localhost).
bool is_page_uri(std::string_view uri);

}  // namespace solvane
