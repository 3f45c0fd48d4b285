#include "store/layout/self_write_registry.h"

#include <map>
#include <mutex>

#include "store/clock.h"

namespace solvane {

namespace {

struct Entry {
  std::uint64_t hash;
  std::int64_t recorded_ms;
};

struct Registry {
  std::mutex mutex;
  std::map<std::filesystem::path, Entry> entries;  // guarded by mutex
};

Registry& registry() {
  static Registry* instance = new Registry();  // never destroyed: used until exit
  return *instance;
}

void prune_locked(Registry& r, std::int64_t now) {
  for (auto it = r.entries.begin(); it != r.entries.end();) {
    std::int64_t age = now - it->second.recorded_ms;
    if (age < 0) age = 0;
    if (age >= kOwnWriteLifetimeMs) {
      it = r.entries.erase(it);
    } else {
      ++it;
    }
  }
}

inline std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  std::uint64_t v0 = 0x736f6d6570736575ULL;
  std::uint64_t v1 = 0x646f72616e646f6dULL;
  std::uint64_t v2 = 0x6c7967656e657261ULL;
  std::uint64_t v3 = 0x7465646279746573ULL;

  void round() {
    v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
    v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
  }
  void compress(std::uint64_t m) {
    v3 ^= m;
    round();  // one compression round
    v0 ^= m;
  }
};

}  // namespace

std::uint64_t content_hash(std::string_view text) {
  // Keys are zero, so the key words leave the initial constants unchanged.
  SipState s;
  const std::uint64_t length = text.size() + 1;  // the trailing 0xFF
  std::uint64_t word = 0;
  int filled = 0;
  auto feed = [&](unsigned char byte) {
    word |= static_cast<std::uint64_t>(byte) << (8 * filled);
    if (++filled == 8) {
      s.compress(word);
      word = 0;
      filled = 0;
    }
  };
  for (char c : text) feed(static_cast<unsigned char>(c));
  feed(0xFF);
  s.compress(word | (length << 56));
  s.v2 ^= 0xFF;
  for (int i = 0; i < 3; ++i) s.round();  // three finalization rounds
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

void record_self_write(const std::filesystem::path& path, std::string_view text) {
  const std::uint64_t hash = content_hash(text);
  const std::int64_t now = now_ms();
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.entries.insert_or_assign(path, Entry{hash, now});
}

bool is_own_write(const std::filesystem::path& path, std::string_view text) {
  const std::uint64_t hash = content_hash(text);
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  prune_locked(r, now_ms());
  auto it = r.entries.find(path);
  return it != r.entries.end() && it->second.hash == hash;
}

void prune_own_writes(std::int64_t now) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  prune_locked(r, now);
}

}  // namespace solvane
