#include "shell/commands/ascii_json.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "store/unicode_text.h"

namespace solvane {
namespace {

// Length of the escapes that stand for `code`: one \uXXXX, or two beyond
// U+FFFF.
std::size_t escaped_length(char32_t code) { return code > 0xFFFF ? 12 : 6; }

char* write_unit(char* out, unsigned unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  *out++ = '\\';
  *out++ = 'u';
  for (int shift = 12; shift >= 0; shift -= 4) *out++ = kHex[(unit >> shift) & 0xF];
  return out;
}

char* write_escaped(char* out, char32_t code) {
  if (code <= 0xFFFF) return write_unit(out, code);
  code -= 0x10000;
  out = write_unit(out, 0xD800 + (code >> 10));
  return write_unit(out, 0xDC00 + (code & 0x3FF));
}

// Bytes from `at` up to the next byte beyond ASCII (or `end`), eight at a
// time where they can be.
std::size_t ascii_run(const unsigned char* bytes, std::size_t at, std::size_t end) {
  while (at + 8 <= end) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    if (word & 0x8080808080808080ull) break;
    at += 8;
  }
  while (at < end && bytes[at] < 0x80) ++at;
  return at;
}

}  // namespace

std::string ascii_json(std::string text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  // What the escapes add, and how many two-byte units the engine would hold.
  std::size_t added = 0;
  std::size_t units = 0;
  std::size_t at = ascii_run(bytes, 0, size);
  if (at == size) return text;
  units = at;
  while (at < size) {
    const std::size_t next = ascii_run(bytes, at, size);
    units += next - at;
    at = next;
    if (at == size) break;
    char32_t code = 0;
    const std::size_t length = decode_utf8(text, at, code);
    if (length == 0) {
      ++units;
      ++at;
      continue;
    }
    units += code > 0xFFFF ? 2 : 1;
    added += escaped_length(code) - length;
    at += length;
  }
  if (size + added >= 2 * units) return text;

  // The text moves to the end of the grown buffer and is written back from
  // the start: each character's escapes are at least as long as its bytes,
  // so the writing never passes what is still to be read.
  text.resize(size + added);
  char* buffer = text.data();
  std::memmove(buffer + added, buffer, size);
  bytes = reinterpret_cast<const unsigned char*>(buffer);
  char* out = buffer;
  at = added;
  const std::size_t end = size + added;
  while (at < end) {
    const std::size_t next = ascii_run(bytes, at, end);
    if (next > at) {
      std::memmove(out, buffer + at, next - at);
      out += next - at;
      at = next;
    }
    if (at == end) break;
    char32_t code = 0;
    const std::size_t length = decode_utf8(std::string_view(buffer, end), at, code);
    if (length == 0) {
      *out++ = buffer[at++];
      continue;
    }
    at += length;
    out = write_escaped(out, code);
  }
  return text;
}

}  // namespace solvane
