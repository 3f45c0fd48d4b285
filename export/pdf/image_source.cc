#include "export/pdf/image_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "store/layout/notes_layout.h"

namespace solvane::pdf {
namespace {

constexpr std::size_t kMaxImageBytes = 64u << 20;
constexpr std::uint64_t kMaxPixels = 40'000'000;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// "scheme:" at the start of an address (RFC 3986 letters, digits, + - .).
std::optional<std::string> scheme_of(std::string_view source) {
  const std::size_t colon = source.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  if (!std::isalpha(static_cast<unsigned char>(source[0]))) return std::nullopt;
  std::string scheme;
  for (char c : source.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
      return std::nullopt;
    }
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

std::optional<std::string> read_regular_file(const std::filesystem::path& path) {
  // O_NONBLOCK: a FIFO named in a note must not hang the render.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info{};
  std::optional<std::string> bytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uint64_t>(info.st_size) <= kMaxImageBytes) {
    std::string data(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    bytes = std::move(data);
  }
  ::close(fd);
  return bytes;
}

std::uint32_t big_endian(const std::string& data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

bool pixels_allowed(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width <= 32767 && height <= 32767 &&
         width * height <= kMaxPixels;
}

SurfacePtr surface_ptr(cairo_surface_t* surface) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return SurfacePtr(surface, cairo_surface_destroy);
}

std::optional<Image> load_png(const std::string& data) {
  // Signature, IHDR length and type, then width and height.
  if (data.size() < 24 || data.compare(12, 4, "IHDR") != 0) return std::nullopt;
  if (!pixels_allowed(big_endian(data, 16, 4), big_endian(data, 20, 4))) return std::nullopt;
  struct Reader {
    const std::string* data;
    std::size_t at;
  } reader{&data, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* out, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->data->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, r->data->data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  SurfacePtr owned = surface_ptr(surface);
  if (!owned) return std::nullopt;
  return Image{owned, cairo_image_surface_get_width(surface),
               cairo_image_surface_get_height(surface)};
}

// Width and height from the first start-of-frame segment.
bool jpeg_size(const std::string& data, std::uint32_t& width, std::uint32_t& height) {
  std::size_t at = 2;
  while (at + 4 <= data.size()) {
    if (static_cast<unsigned char>(data[at]) != 0xFF) return false;
    const unsigned marker = static_cast<unsigned char>(data[at + 1]);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += 2;
      continue;
    }
    const std::uint32_t length = big_endian(data, at + 2, 2);
    if (length < 2) return false;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
    if (frame) {
      if (at + 9 > data.size()) return false;
      height = big_endian(data, at + 5, 2);
      width = big_endian(data, at + 7, 2);
      return true;
    }
    at += 2 + length;
  }
  return false;
}

// The PDF surface embeds JPEG data as it is, so the image needs no decoding:
// an empty recording surface of the image's size carries the bytes.
std::optional<Image> load_jpeg(const std::string& data) {
  std::uint32_t width = 0, height = 0;
  if (!jpeg_size(data, width, height) || !pixels_allowed(width, height)) return std::nullopt;
  cairo_rectangle_t extents{0, 0, static_cast<double>(width), static_cast<double>(height)};
  SurfacePtr surface = surface_ptr(cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &extents));
  if (!surface) return std::nullopt;
  auto* copy = new std::string(data);
  const cairo_status_t status = cairo_surface_set_mime_data(
      surface.get(), CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(copy->data()),
      copy->size(), [](void* owned) { delete static_cast<std::string*>(owned); }, copy);
  if (status != CAIRO_STATUS_SUCCESS) {
    delete copy;
    return std::nullopt;
  }
  return Image{surface, static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

std::optional<std::filesystem::path> local_image_path(std::string_view source) {
  if (source.empty() || source.find('\0') != std::string_view::npos) return std::nullopt;
  if (source.find("%00") != std::string_view::npos) return std::nullopt;
  if (const auto scheme = scheme_of(source)) {
    if (*scheme != "file") return std::nullopt;
    std::string_view rest = source.substr(5);
    if (rest.substr(0, 2) == "//") {
      rest.remove_prefix(2);
      const std::size_t slash = rest.find('/');
      if (slash == std::string_view::npos) return std::nullopt;
      const std::string_view host = rest.substr(0, slash);
      if (!host.empty() && host != "localhost") return std::nullopt;
      rest.remove_prefix(slash);
    }
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    return std::filesystem::path(percent_decode(rest.substr(0, rest.find_first_of("?#"))));
  }
  std::filesystem::path path(percent_decode(source.substr(0, source.find_first_of("?#"))));
  if (path.is_absolute()) return path;
  auto notes = notes_folder();
  if (!notes.ok()) return std::nullopt;
  return *notes / path;
}

std::optional<Image> load_image(const std::filesystem::path& path) {
  const std::optional<std::string> data = read_regular_file(path);
  if (!data) return std::nullopt;
  if (data->compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return load_png(*data);
  if (data->size() > 3 && data->compare(0, 3, "\xFF\xD8\xFF") == 0) return load_jpeg(*data);
  return std::nullopt;
}

}  // namespace solvane::pdf
