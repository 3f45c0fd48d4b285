#include "store/uuid.h"

#include <sys/random.h>
#include <uuid/uuid.h>

#include <array>
#include <cstdint>

#include "store/clock.h"

namespace solvane {
namespace {

std::string format(const unsigned char bytes[16]) {
  char text[37];
  uuid_unparse_lower(bytes, text);
  return text;
}

}  // namespace

std::string uuid_v5(std::string_view name) {
  uuid_t ns;
  uuid_parse(std::string(kNoteIdNamespace).c_str(), ns);
  uuid_t out;
  uuid_generate_sha1(out, ns, name.data(), name.size());
  return format(out);
}

std::string uuid_v7() {
  std::array<unsigned char, 16> bytes{};
  size_t filled = 0;
  while (filled < 10) {
    ssize_t n = getrandom(bytes.data() + 6 + filled, 10 - filled, 0);
    if (n > 0) filled += static_cast<size_t>(n);
  }
  const auto ms = static_cast<std::uint64_t>(now_ms());
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<unsigned char>(ms >> (8 * (5 - i)));
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x70);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  return format(bytes.data());
}

}  // namespace solvane
