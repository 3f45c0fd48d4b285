#include "store/layout/in_place_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "store/store_errors.h"

namespace solvane {

namespace {

// How often a shrink looks again when appends keep coming.
constexpr int kMaxShrinkTries = 64;

Error errno_error(int e) { return error(os_error_text(e)); }

int pwrite_all(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return 0;
}

// The bytes of `fd` in [from, to).
Result<std::string> pread_range(int fd, off_t from, off_t to) {
  std::string out(static_cast<std::size_t>(std::max<off_t>(to - from, 0)), '\0');
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + filled, out.size() - filled,
                              from + static_cast<off_t>(filled));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error(errno);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  out.resize(filled);
  return out;
}

// Appends `bytes` to `fd` in one write, ordered with other programs'
// appends; the file's end just after it.
Result<off_t> append_once(int fd, std::string_view bytes) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0) return errno_error(errno);
  ssize_t n;
  do {
    n = ::write(fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  const int write_errno = errno;
  const off_t after = n >= 0 ? ::lseek(fd, 0, SEEK_CUR) : -1;
  // pwrite appends while O_APPEND is set.
  if (::fcntl(fd, F_SETFL, flags) != 0) return errno_error(errno);
  if (n < 0) return errno_error(write_errno);
  if (static_cast<std::size_t>(n) != bytes.size()) return errno_error(ENOSPC);
  if (after < 0) return errno_error(errno);
  return after;
}

Result<off_t> file_size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno_error(errno);
  return st.st_size;
}

}  // namespace

Result<std::string> rewrite_keeping_appends(int fd, off_t accounted, std::string_view text) {
  Result<off_t> size = file_size(fd);
  if (!size) return std::move(size).take_error();
  // What was appended since the caller's read goes after the new text.
  Result<std::string> tail = pread_range(fd, accounted, *size);
  if (!tail) return std::move(tail).take_error();
  std::string want(text);
  want += *tail;
  off_t end = *size;  // the file's bytes accounted for in `want`

  if (static_cast<off_t>(want.size()) > end) {
    // Grown by an append of its own: a program's append that comes between
    // lands before it, and is moved behind the new text below.
    Result<off_t> after = append_once(fd, std::string_view(want).substr(static_cast<std::size_t>(end)));
    if (!after) return std::move(after).take_error();
    const off_t landed = *after - static_cast<off_t>(want.size() - static_cast<std::size_t>(end));
    if (landed > end) {
      Result<std::string> between = pread_range(fd, end, landed);
      if (!between) return std::move(between).take_error();
      want += *between;
    }
    end = *after;
    if (int e = pwrite_all(fd, want, 0)) return errno_error(e);
  } else {
    if (int e = pwrite_all(fd, want, 0)) return errno_error(e);
    // Shrink: what was appended past `end` meanwhile moves up behind the new
    // text, and the file is cut only while nothing came since the last look.
    bool cut = false;
    for (int tries = 0; tries < kMaxShrinkTries && !cut; ++tries) {
      Result<off_t> now = file_size(fd);
      if (!now) return std::move(now).take_error();
      if (*now > end) {
        Result<std::string> late = pread_range(fd, end, *now);
        if (!late) return std::move(late).take_error();
        if (int e = pwrite_all(fd, *late, static_cast<off_t>(want.size()))) return errno_error(e);
        want += *late;
        end = *now;
        continue;
      }
      if (static_cast<off_t>(want.size()) >= end) break;  // grown to it meanwhile
      Result<off_t> last = file_size(fd);
      if (!last) return std::move(last).take_error();
      if (*last != end) continue;
      if (::ftruncate(fd, static_cast<off_t>(want.size())) != 0) return errno_error(errno);
      cut = true;
    }
    if (!cut && static_cast<off_t>(want.size()) < end) return errno_error(EAGAIN);
  }
  if (::fsync(fd) != 0) return errno_error(errno);
  return want;
}

}  // namespace solvane
