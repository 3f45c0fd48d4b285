#include "shell/commands/json_string.h"

#include <cstdint>
#include <cstring>

#include "store/unicode_text.h"

namespace solvane {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// True for a byte that is written as it is: printable ASCII other than the
// quote and the backslash.
constexpr bool plain(unsigned char byte) {
  return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

// Whether any of the eight bytes in `word` needs a look: a control
// character, a quote, a backslash or a byte beyond ASCII.
bool needs_look(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighs;
  return ((word & kHighs) | below_space | has_zero(word ^ (kOnes * '"')) |
          has_zero(word ^ (kOnes * '\\'))) != 0;
}

// Bytes from `at` that are written as they are.
std::size_t plain_run(const unsigned char* bytes, std::size_t at, std::size_t end) {
  while (at + 8 <= end) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    if (needs_look(word)) break;
    at += 8;
  }
  while (at < end && plain(bytes[at])) ++at;
  return at;
}

// How many bytes from `at` begin a sequence that goes wrong after them (at
// least the lead): the library writes one U+FFFD for them and reads on from
// the first byte that does not fit.
std::size_t ill_formed_prefix(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 1;
  // The second byte's range shuts out overlongs, surrogates and code points
  // past U+10FFFF.
  unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  std::size_t prefix = 1;
  while (prefix < length && at + prefix < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at + prefix]);
    if (byte < low || byte > high) break;
    ++prefix;
    low = 0x80;
    high = 0xBF;
  }
  return prefix;
}

void append_escape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default:
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t end = text.size();
  out += '"';
  std::size_t at = 0;
  while (at < end) {
    const std::size_t run = plain_run(bytes, at, end);
    out.append(text.data() + at, run - at);
    at = run;
    if (at == end) break;
    if (bytes[at] < 0x80) {
      append_escape(out, bytes[at++]);
      continue;
    }
    char32_t code;
    if (const std::size_t length = decode_utf8(text, at, code)) {
      out.append(text.data() + at, length);
      at += length;
    } else {
      out += kReplacement;
      at += ill_formed_prefix(text, at);
    }
  }
  out += '"';
}

}  // namespace solvane
