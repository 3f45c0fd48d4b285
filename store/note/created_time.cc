#include "store/note/created_time.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <charconv>
#include <optional>

#include "store/layout/atomic_write.h"
#include "store/store_errors.h"

namespace solvane {
namespace {

std::int64_t clamped_ms(const struct statx_timestamp& t) {
  if (t.tv_sec < 0) return 0;
  return t.tv_sec * 1000 + t.tv_nsec / 1'000'000;
}

std::optional<std::int64_t> created_attribute(const std::filesystem::path& path) {
  char value[32];
  ssize_t n = ::getxattr(path.c_str(), kCreatedAttribute, value, sizeof value);
  if (n <= 0) return std::nullopt;
  std::int64_t ms = 0;
  auto [end, ec] = std::from_chars(value, value + n, ms);
  if (ec != std::errc() || end != value + n || ms < 0) return std::nullopt;
  return ms;
}

std::int64_t fallback_created_ms(const struct statx& sx) {
  return (sx.stx_mask & STATX_BTIME) ? clamped_ms(sx.stx_btime) : clamped_ms(sx.stx_mtime);
}

}  // namespace

std::optional<std::int64_t> note_created_ms(const std::filesystem::path& path) {
  if (auto attribute = created_attribute(path)) return attribute;
  struct statx sx;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return std::nullopt;
  return fallback_created_ms(sx);
}

Result<FileTimes> note_file_times(const std::filesystem::path& path) {
  struct statx sx;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) {
    return error(os_error_text(errno));
  }
  FileTimes times;
  times.modified_ms = clamped_ms(sx.stx_mtime);
  if (auto attribute = created_attribute(path)) {
    times.created_ms = *attribute;
  } else {
    times.created_ms = fallback_created_ms(sx);
  }
  return times;
}

}  // namespace solvane
