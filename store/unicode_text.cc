#include "store/unicode_text.h"

#include <cstdint>
#include <cstring>

namespace solvane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the white-space code point that starts at `pos`, or 0.
std::size_t white_space_at(std::string_view text, std::size_t pos) {
  char32_t cp = 0;
  std::size_t len = decode_utf8(text, pos, cp);
  return len != 0 && is_white_space(cp) ? len : 0;
}

// Length of the white-space code point that ends just before `end`, or 0.
std::size_t white_space_before(std::string_view text, std::size_t end) {
  for (std::size_t len = 1; len <= 4 && len <= end; ++len) {
    auto byte = static_cast<unsigned char>(text[end - len]);
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte: step further back
    return white_space_at(text, end - len) == len ? len : 0;
  }
  return 0;
}

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::size_t decode_utf8(std::string_view text, std::size_t pos, char32_t& cp) {
  if (pos >= text.size()) return 0;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  std::size_t len;
  char32_t value;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (pos + len > text.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  if ((len == 3 && value < 0x800) || (len == 4 && value < 0x10000) || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  cp = value;
  return len;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    // Eight ASCII bytes at a time.
    if (std::uint64_t word; pos + 8 <= text.size()) {
      std::memcpy(&word, text.data() + pos, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        pos += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t cp = 0;
    std::size_t len = decode_utf8(text, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    char32_t cp = 0;
    std::size_t len = decode_utf8(bytes, pos, cp);
    if (len == 0) {
      // One U+FFFD per maximal ill-formed prefix: the lead byte and the
      // continuation bytes that could still have belonged to it.
      std::size_t skip = 1;
      auto lead = static_cast<unsigned char>(bytes[pos]);
      std::size_t want = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
      while (skip < want && pos + skip < bytes.size()) {
        std::string_view head = bytes.substr(pos, skip + 1);
        char32_t probe = 0;
        // Stop where the prefix can no longer lead to a valid sequence.
        if ((static_cast<unsigned char>(bytes[pos + skip]) & 0xC0) != 0x80) break;
        std::string padded(head);
        padded.append(want - head.size(), '\x80');
        if (decode_utf8(padded, 0, probe) == 0) break;
        ++skip;
      }
      append_utf8(out, kReplacement);
      pos += skip;
    } else {
      out.append(bytes.substr(pos, len));
      pos += len;
    }
  }
  return out;
}

std::string_view trim_white_space_start(std::string_view text) {
  std::size_t start = 0;
  while (std::size_t len = white_space_at(text, start)) start += len;
  return text.substr(start);
}

std::string_view trim_white_space(std::string_view text) {
  text = trim_white_space_start(text);
  std::size_t end = text.size();
  while (std::size_t len = white_space_before(text, end)) end -= len;
  return text.substr(0, end);
}

}  // namespace solvane
