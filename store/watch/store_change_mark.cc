#include "store/watch/store_change_mark.h"

#include <sys/inotify.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "store/layout/notes_layout.h"
#include "store/note/note_record.h"
#include "store/store_errors.h"

namespace solvane {
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMarkMask = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB |
                                    IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR;

bool same_entry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True unless `path` is known not to exist.
bool may_exist(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

Result<std::unique_ptr<StoreChangeMark>> StoreChangeMark::set(const fs::path& notes) {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return error(os_error_text(errno));
  std::unique_ptr<StoreChangeMark> mark(new StoreChangeMark(notes, fd));
  mark->m_notes_watch = ::inotify_add_watch(fd, notes.c_str(), kMarkMask);
  if (mark->m_notes_watch < 0 || ::stat(notes.c_str(), &mark->m_notes_entry) != 0) {
    return error(os_error_text(errno));
  }
  // A folder below that is missing now shows up as an entry of its parent.
  mark->m_archived_watch = ::inotify_add_watch(fd, archived_folder(notes).c_str(), kMarkMask);
  mark->m_meta_watch = ::inotify_add_watch(fd, meta_folder(notes).c_str(), kMarkMask);
  mark->m_deleted_watch = ::inotify_add_watch(fd, recently_deleted_folder(notes).c_str(), kMarkMask);
  return mark;
}

StoreChangeMark::StoreChangeMark(fs::path notes, int fd) : m_notes(std::move(notes)), m_fd(fd) {}

bool StoreChangeMark::changed() {
  if (!m_changed) read_events();
  if (!m_changed) {
    // The notes folder's path now leading elsewhere (a parent renamed, a
    // link changed) shows no event.
    struct stat now;
    m_changed = ::stat(m_notes.c_str(), &now) != 0 || !same_entry(now, m_notes_entry);
  }
  return m_changed;
}

void StoreChangeMark::read_events() {
  alignas(inotify_event) char buffer[16 * 1024];
  while (!m_changed) {
    const ssize_t n = ::read(m_fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      m_changed = true;  // the watch itself failed
      return;
    }
    for (const char* p = buffer; p < buffer + n && !m_changed;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      p += sizeof(inotify_event) + event->len;
      m_changed = counts(*event);
    }
  }
}

bool StoreChangeMark::counts(const inotify_event& event) const {
  // Lost events, and anything that befalls a watched folder itself.
  if (event.len == 0 || (event.mask & (IN_Q_OVERFLOW | IN_IGNORED))) return true;
  const std::string_view name(event.name);  // NUL-padded by the kernel
  if (event.wd == m_notes_watch) {
    if (has_md_extension(name) || is_cloud_placeholder_name(name)) return true;
    if (name == kArchivedFolderName) return true;
    // The store makes the metadata folder for its sync-base copies; that
    // counts only when Recently Deleted came with it.
    if (name == kMetaFolderName) return may_exist(recently_deleted_folder(m_notes));
    return false;
  }
  if (event.wd == m_meta_watch) return name == kRecentlyDeletedFolderName;
  if (event.wd == m_archived_watch || event.wd == m_deleted_watch) return has_md_extension(name);
  return true;
}

}  // namespace solvane
