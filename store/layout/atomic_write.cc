#include "store/layout/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "store/note/created_time.h"
#include "store/note/note_text.h"
#include "store/store_errors.h"
#include "store/layout/file_descriptor.h"

namespace solvane {

namespace fs = std::filesystem;

namespace {

Error errno_error() { return error(os_error_text(errno)); }

Status write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error();
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Status write_file(const fs::path& path, std::string_view text, Durability durability) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return errno_error();
  if (Status s = write_all(fd.get(), text); !s) return s;
  if (durability == Durability::kFlush && ::fsync(fd.get()) != 0) return errno_error();
  if (int e = fd.close()) return error(os_error_text(e));
  return {};
}

std::int64_t timestamp_ms(std::int64_t sec, std::int64_t nsec) {
  return sec * 1000 + nsec / 1'000'000;
}

// The creation time the replaced file carries, as decimal ms; none when it is
// not there.
std::optional<std::string> created_attribute_of(const fs::path& old) {
  Result<FileTimes> times = note_file_times(old);
  if (!times.ok()) return std::nullopt;
  return std::to_string(times->created_ms);
}

}  // namespace

StagedWrite::StagedWrite(fs::path target, fs::path temp)
    : m_target(std::move(target)), m_temp(std::move(temp)) {}

StagedWrite::StagedWrite(StagedWrite&& other) noexcept
    : m_target(std::move(other.m_target)), m_temp(std::move(other.m_temp)) {
  other.m_temp.clear();
}

StagedWrite::~StagedWrite() {
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
}

Status StagedWrite::commit() {
  const fs::path temp = std::move(m_temp);
  m_temp.clear();
  if (auto created = created_attribute_of(m_target)) {
    ::setxattr(temp.c_str(), kCreatedAttribute, created->data(), created->size(), 0);
  }
  if (::rename(temp.c_str(), m_target.c_str()) != 0) return errno_error();
  return {};
}

Result<StagedWrite> stage_file_atomic(const fs::path& path, std::string_view text,
                                      Durability durability) {
  const fs::path parent = path.parent_path();
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return error(ec.message());

  const std::string name = path.filename().string();
  fs::path temp = parent / ("." + (is_valid_utf8(name) ? name : "tmp") + ".tmp");
  if (Status s = write_file(temp, text, durability); !s) return std::move(s).take_error();
  return StagedWrite(path, std::move(temp));
}

Status write_file_atomic(const fs::path& path, std::string_view text, Durability durability) {
  if (!path.has_parent_path()) return write_file(path, text, durability);
  Result<StagedWrite> staged = stage_file_atomic(path, text, durability);
  if (!staged) return std::move(staged).take_error();
  Status s = staged->commit();
  return s;
}

Result<std::string> read_text_file(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno_error();
  std::string text;
  struct stat st;
  if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) text.reserve(st.st_size);
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error();
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (!is_valid_utf8(text)) return error(os_error_text(EILSEQ));
  return text;
}

std::optional<std::int64_t> modified_time_ms(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || st.st_mtim.tv_sec < 0) return std::nullopt;
  return timestamp_ms(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

}  // namespace solvane
