#include "store/layout/atomic_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "store/layout/file_descriptor.h"
#include "store/layout/file_stem.h"
#include "store/store_errors.h"
#include "store/unicode_text.h"

namespace solvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempEnding = ".tmp";
constexpr std::size_t kTempTagDigits = 8;
// Names tried with a random tag before giving up on EEXIST.
constexpr int kTempNameTries = 64;

Error errno_error() { return error(os_error_text(errno)); }

std::int64_t timestamp_ms(std::int64_t sec, std::int64_t nsec) {
  return sec * 1000 + nsec / 1'000'000;
}

int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Eight hex digits from the kernel's random source, else from the clock and a
// counter (the name is checked with O_EXCL either way).
std::string random_tag() {
  std::uint32_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != sizeof value) {
    static std::atomic<std::uint32_t> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    value = static_cast<std::uint32_t>(now) ^ (counter.fetch_add(1) * 2654435761u) ^
            static_cast<std::uint32_t>(::getpid());
  }
  char tag[kTempTagDigits + 1];
  std::snprintf(tag, sizeof tag, "%08x", value);
  return tag;
}

// ".<name>.tmp" (no tag) or ".<name>.<tag>.tmp", fitting kMaxFileNameBytes.
std::string temp_name(std::string_view target_name, const std::string& tag) {
  const std::size_t room = kMaxFileNameBytes - 1 - (1 + kTempTagDigits) - kTempEnding.size();
  std::string name = ".";
  name += cut_utf8_bytes(is_valid_utf8(target_name) ? target_name : "tmp", room);
  if (!tag.empty()) name += "." + tag;
  name += kTempEnding;
  return name;
}

bool is_hex_tag(std::string_view text) {
  if (text.size() != kTempTagDigits) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool ends_with_md(std::string_view name) {
  if (name.size() < 3) return false;
  std::string_view end = name.substr(name.size() - 3);
  return end[0] == '.' && (end[1] == 'm' || end[1] == 'M') && (end[2] == 'd' || end[2] == 'D');
}

// Creates `path` exclusively and writes the temporary file there; the errno
// of the first failing step (EEXIST when the name is taken), 0 on success.
// A file it created and could not finish is removed.
int create_and_write(const fs::path& path, std::string_view text, Durability durability,
                     const std::optional<std::int64_t>& created_ms) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.get() < 0) return errno;
  int failure = write_all(fd.get(), text);
  if (failure == 0 && durability == Durability::kFlush) {
    if (created_ms) {
      const std::string value = std::to_string(*created_ms);
      ::fsetxattr(fd.get(), kCreatedAttribute, value.data(), value.size(), 0);
    }
    if (::fsync(fd.get()) != 0) failure = errno;
  }
  if (failure == 0) failure = fd.close();
  if (failure != 0) ::unlink(path.c_str());
  return failure;
}

// Writes a path without a parent folder in place.
int write_in_place(const fs::path& path, std::string_view text, Durability durability) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.get() < 0) return errno;
  if (int e = write_all(fd.get(), text)) return e;
  if (durability == Durability::kFlush && ::fsync(fd.get()) != 0) return errno;
  return fd.close();
}

}  // namespace

Result<TempFile> write_temp_file(const fs::path& target, std::string_view text,
                                 Durability durability, std::optional<std::int64_t> created_ms) {
  const fs::path parent = target.parent_path();
  const std::string name = target.filename().native();
  bool made_parent = false;
  std::string tag;
  for (int attempt = 0; attempt <= kTempNameTries;) {
    fs::path temp = parent / temp_name(name, tag);
    const int failure = create_and_write(temp, text, durability, created_ms);
    if (failure == 0) return TempFile{std::move(temp)};
    if (failure == ENOENT && !made_parent) {
      made_parent = true;
      std::error_code ec;
      fs::create_directories(parent, ec);
      if (ec) return error(ec.message());
      continue;
    }
    // Taken by a stale file or by anything another program put there.
    if (failure != EEXIST) return error(os_error_text(failure));
    tag = random_tag();
    ++attempt;
  }
  return error(os_error_text(EEXIST));
}

void keep_file_attributes(const fs::path& from, const fs::path& to) {
  FileDescriptor source(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  FileDescriptor target(::open(to.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (source.get() < 0 || target.get() < 0 || ::fstat(source.get(), &st) != 0) return;
  (void)::fchown(target.get(), st.st_uid, st.st_gid);
  ::fchmod(target.get(), st.st_mode & 07777);
  const ssize_t size = ::flistxattr(source.get(), nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t got = ::flistxattr(source.get(), names.data(), names.size());
  if (got <= 0) return;
  names.resize(static_cast<std::size_t>(got));
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    if (!name.starts_with("user.") || name == kCreatedAttribute) continue;
    const ssize_t length = ::fgetxattr(source.get(), name.c_str(), nullptr, 0);
    if (length < 0) continue;
    std::string value(static_cast<std::size_t>(length), '\0');
    const ssize_t read = ::fgetxattr(source.get(), name.c_str(), value.data(), value.size());
    if (read < 0) continue;
    ::fsetxattr(target.get(), name.c_str(), value.data(), static_cast<std::size_t>(read), 0);
  }
}

Status write_file_atomic(const fs::path& path, std::string_view text, Durability durability,
                         std::optional<std::int64_t> created_ms) {
  if (!path.has_parent_path()) {
    if (int e = write_in_place(path, text, durability)) return error(os_error_text(e));
    return {};
  }
  Result<TempFile> temp = write_temp_file(path, text, durability, created_ms);
  if (!temp) return std::move(temp).take_error();
  // Renaming an unflushed file over another makes ext4 write it out at once
  // (its guard for replace-by-rename), which costs a disposable copy more
  // than the whole write. Exchanging the two names replaces the target just
  // as atomically without it; the old text left under the temporary name is
  // then removed. A folder at the target is never exchanged: the rename
  // below refuses it.
  struct stat target;
  if (durability == Durability::kNoFlush && ::lstat(path.c_str(), &target) == 0 &&
      S_ISREG(target.st_mode) &&
      ::renameat2(AT_FDCWD, temp->path.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temp->path.c_str());
    return {};
  }
  if (::rename(temp->path.c_str(), path.c_str()) != 0) {
    Error failure = errno_error();
    ::unlink(temp->path.c_str());
    return failure;
  }
  return {};
}

bool is_temp_file_name(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(kTempEnding)) return false;
  std::string_view inner = name.substr(1, name.size() - 1 - kTempEnding.size());
  if (const std::size_t dot = inner.rfind('.');
      dot != std::string_view::npos && is_hex_tag(inner.substr(dot + 1))) {
    inner = inner.substr(0, dot);
  }
  return inner == "tmp" || ends_with_md(inner);
}

Result<std::string> read_text_file(const fs::path& path, struct stat* stat_out) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return errno_error();
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return errno_error();
  if (!S_ISREG(st.st_mode)) return error(os_error_text(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
  if (st.st_size > kMaxTextFileBytes) return error(os_error_text(EFBIG));
  // Read straight into the text, asking for one byte more than the size: a
  // file that still has that size is read by one call. A larger file (it
  // grew) or one of unknown size is read on until its end.
  constexpr std::size_t kLimit = static_cast<std::size_t>(kMaxTextFileBytes);
  constexpr std::size_t kGrowth = 65536;
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  std::string text(size > 0 ? size + 1 : kGrowth, '\0');
  std::size_t filled = 0;
  while (true) {
    if (filled == text.size()) text.resize(std::min(filled + kGrowth, kLimit + 1));
    const std::size_t wanted = text.size() - filled;
    ssize_t n = ::read(fd.get(), text.data() + filled, wanted);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error();
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
    if (filled > kLimit) return error(os_error_text(EFBIG));
    if (static_cast<std::size_t>(n) < wanted && filled == size) break;
  }
  text.resize(filled);
  if (!is_valid_utf8(text)) return error(os_error_text(EILSEQ));
  if (stat_out != nullptr) {
    // The times from before the read and the size that was read: a file that
    // grew meanwhile differs from this in its size.
    *stat_out = st;
    stat_out->st_size = static_cast<off_t>(text.size());
  }
  return text;
}

std::optional<std::int64_t> modified_time_ms(const struct stat& st) {
  if (st.st_mtim.tv_sec < 0) return std::nullopt;
  return timestamp_ms(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

std::optional<std::int64_t> modified_time_ms(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return modified_time_ms(st);
}

}  // namespace solvane
