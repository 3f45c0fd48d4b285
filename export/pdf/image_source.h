// Images of a note, read from local files only.
//
// Thread-safe: each call reads its own file.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace solvane::pdf {

using SurfacePtr = std::shared_ptr<cairo_surface_t>;

// The local file an image address names: an absolute path or a "file:" URI
// (percent-decoded), or a relative path taken from the notes folder. None for
// any other scheme (http:, data:, ...) or when the notes folder is unknown.
std::optional<std::filesystem::path> local_image_path(std::string_view source);

// A decoded image and its size in pixels.
struct Image {
  SurfacePtr surface;
  int width = 0;
  int height = 0;
};

// The PNG or JPEG image at `path` (a JPEG is embedded as it is, undecoded);
// none when the file is not a regular file, is larger than 64 MiB or more than
// 40 million pixels, or cannot be decoded.
std::optional<Image> load_image(const std::filesystem::path& path);

}  // namespace solvane::pdf
