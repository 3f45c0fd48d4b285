#include "webui/config/page_files.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace solvane {

const PageFile* find_page_file(std::string_view key) {
  auto files = page_files();
  auto it = std::lower_bound(files.begin(), files.end(), key,
                             [](const PageFile& f, std::string_view k) { return f.key < k; });
  if (it == files.end() || it->key != key) return nullptr;
  return &*it;
}

std::optional<std::string> brotli_decompress(std::string_view stream) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::string out;
  size_t available_in = stream.size();
  const auto* next_in = reinterpret_cast<const uint8_t*>(stream.data());
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::array<uint8_t, 64 * 1024> buffer{};
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    size_t available_out = buffer.size();
    uint8_t* next_out = buffer.data();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
  return out;
}

std::optional<std::string> page_file_contents(std::string_view key) {
  const PageFile* file = find_page_file(key);
  if (file == nullptr) return std::nullopt;
  return brotli_decompress(file->brotli);
}

std::string_view page_mime_type(std::string_view key) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html"},        {".js", "text/javascript"},
      {".mjs", "text/javascript"},   {".css", "text/css"},
      {".json", "application/json"}, {".svg", "image/svg+xml"},
      {".png", "image/png"},         {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},      {".woff", "font/woff"},
      {".ttf", "font/ttf"},          {".txt", "text/plain"},
      {".webmanifest", "application/manifest+json"},
  };
  for (const auto& [ext, type] : kTypes) {
    if (key.size() >= ext.size() && key.substr(key.size() - ext.size()) == ext) return type;
  }
  return "application/octet-stream";
}

}  // namespace solvane
