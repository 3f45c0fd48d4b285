#include "store/uuid.h"

#include <sys/random.h>
#include <uuid/uuid.h>

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "store/clock.h"

namespace solvane {
namespace {

std::string format(const unsigned char bytes[16]) {
  char text[37];
  uuid_unparse_lower(bytes, text);
  return text;
}

// Fills `out` from the kernel's random source; when that keeps failing, from
// a mix of the clock, the process id and a counter, so that the id is still
// unique within this machine.
void fill_random(unsigned char* out, std::size_t size) {
  constexpr int kTries = 8;
  std::size_t filled = 0;
  for (int failures = 0; filled < size && failures < kTries;) {
    ssize_t n = getrandom(out + filled, size - filled, 0);
    if (n > 0) {
      filled += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      ++failures;
    }
  }
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t state = static_cast<std::uint64_t>(
                            std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        (static_cast<std::uint64_t>(::getpid()) << 32) ^
                        (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  for (; filled < size; ++filled) {
    // splitmix64
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    out[filled] = static_cast<unsigned char>(z ^ (z >> 31));
  }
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
  fill_random(bytes.data() + 6, 10);
  const auto ms = static_cast<std::uint64_t>(now_ms());
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<unsigned char>(ms >> (8 * (5 - i)));
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x70);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  return format(bytes.data());
}

}  // namespace solvane
