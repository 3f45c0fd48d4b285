#include "store/note/note_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/clock.h"
#include "store/layout/atomic_write.h"
#include "store/layout/file_descriptor.h"
#include "store/layout/notes_layout.h"
#include "store/note/front_matter.h"
#include "store/note/note_text.h"
#include "store/parallel_for.h"
#include "store/unicode_text.h"

namespace solvane {

namespace fs = std::filesystem;

namespace {

bool ends_with_ascii_ci(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  name = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

bool entry_metadata_readable(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Whether `head` (a file's first bytes, its whole front matter when it has
// one) carries `id` by the rule of the note's record (front_matter_id); the
// id it carries goes to `found_id`.
bool head_has_id(std::string_view head_bytes, std::string_view id, std::string* found_id) {
  const std::optional<std::string> own = front_matter_id(to_utf8_lossy(head_bytes));
  if (!own) return false;
  if (found_id != nullptr) *found_id = *own;
  return *own == id;
}

// Reads the start of the regular file `path` (a link is not followed, a FIFO
// or device never blocks): its first kIdScanBytes, and on until its front
// matter closes when it opens one, wherever that ends. False when it cannot.
bool read_file_head(const fs::path& path, std::string& head) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  head.clear();
  char buffer[kIdScanBytes];
  while (static_cast<std::int64_t>(head.size()) <= kMaxTextFileBytes) {
    ssize_t n;
    do {
      n = ::read(fd.get(), buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    if (n == 0) break;
    // The closing may straddle two reads: look from a little before.
    const std::size_t from = head.size() > 4 ? head.size() - 4 : 0;
    head.append(buffer, static_cast<std::size_t>(n));
    if (!std::string_view(head).starts_with("---\n")) break;
    if (head.find("\n---", std::max<std::size_t>(from, 4)) != std::string::npos) break;
  }
  return true;
}

// Whether the first kIdScanBytes of `path` carry `id` as their id line.
bool file_head_has_id(const fs::path& path, std::string_view id,
                      std::string* found_id = nullptr) {
  std::string head;
  if (!read_file_head(path, head) || head.empty()) return false;
  return head_has_id(head, id, found_id);
}

// Whether `head` carries no id: a file named after an id whose record takes
// its stem for id is that note only when no file carries the id.
bool head_lacks_id(std::string_view head) { return !front_matter_id(to_utf8_lossy(head)); }

// Where each note id was last seen, per folder, so that a lookup of a note
// stored under its title need not read the whole folder. A hit is trusted only
// after the file's own id line confirms it; a miss scans the folder.
class IdIndex {
 public:
  static IdIndex& instance() {
    static IdIndex index;
    return index;
  }

  std::optional<fs::path> get(const fs::path& folder, std::string_view id) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(key(folder, id));
    if (it == m_entries.end()) return std::nullopt;
    return it->second;
  }

  void put(const fs::path& folder, std::string_view id, const fs::path& path) {
    std::lock_guard lock(m_mutex);
    if (m_entries.size() >= kMaxEntries) m_entries.clear();
    m_entries.insert_or_assign(key(folder, id), path);
  }

 private:
  static constexpr std::size_t kMaxEntries = 200'000;

  static std::string key(const fs::path& folder, std::string_view id) {
    std::string k = folder.native();
    k += '\0';
    k += id;
    return k;
  }

  std::mutex m_mutex;
  std::unordered_map<std::string, fs::path> m_entries;
};

}  // namespace

bool has_md_extension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  return name.size() - dot == 3 && ends_with_ascii_ci(name, ".md");
}

bool is_cloud_placeholder_name(std::string_view name) {
  return name.starts_with('.') && ends_with_ascii_ci(name, ".md.icloud");
}

namespace {

NoteRecord note_record_at(const fs::path& path, std::string text,
                          std::optional<std::int64_t> modified_ms) {
  NoteRecord record;
  if (auto id = front_matter_id(text)) {
    record.id = std::move(*id);
  } else if (std::string stem = path.stem().native(); is_valid_utf8(stem)) {
    record.id = std::move(stem);
  } else {
    record.id = "untitled";
  }
  std::string_view body = strip_front_matter(text);
  record.title = note_title(body).value_or(std::string(kUntitled));
  record.excerpt = note_excerpt(body);
  record.updated_at = ms_text(modified_ms.value_or(0));
  record.tags = front_matter_tags(text);
  record.content = std::move(text);
  return record;
}

}  // namespace

Result<NoteRecord> read_note_record(const fs::path& path, struct stat* stat_out) {
  // The modification time comes from the metadata the read took.
  struct stat st;
  Result<std::string> text = read_text_file(path, &st);
  if (!text) return std::move(text).take_error();
  if (stat_out != nullptr) *stat_out = st;
  return note_record_at(path, std::move(*text), modified_time_ms(st));
}

NoteRecord note_record_from_text(const fs::path& path, std::string text) {
  return note_record_at(path, std::move(text), modified_time_ms(path));
}

namespace {

bool is_regular_file_entry(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "<id>.md" when it is a regular file; the caller confirms it by its head.
std::optional<fs::path> direct_note_candidate(const fs::path& folder, std::string_view id) {
  if (!id_can_name_file(id)) return std::nullopt;
  fs::path direct = folder / (std::string(id) + ".md");
  if (!is_regular_file_entry(direct)) return std::nullopt;
  return direct;
}

// Scans `folder` in listing order for the first regular *.md file whose head
// carries `id`. Every id seen on the way is remembered at its first file, so
// the index answers what a scan answers. With `also` the scan reads the whole
// folder and puts there the further files that carry `id`. Heads are read
// side by side, a block of files at a time.
std::optional<fs::path> scan_for_note_file(const fs::path& folder, std::string_view id,
                                           std::vector<fs::path>* also = nullptr) {
  // Small enough that a lookup stopping at its first hit reads few heads
  // past it; large enough to keep the readers busy.
  constexpr std::size_t kFilesPerBlock = 256;
  IdIndex& index = IdIndex::instance();
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<fs::path> files;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path& path = it->path();
    if (!has_md_extension(path.filename().native())) continue;
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;
    files.push_back(path);
  }
  std::unordered_set<std::string> seen_here;
  std::optional<fs::path> first;
  std::vector<std::string> seen;
  std::vector<char> carries;
  for (std::size_t start = 0; start < files.size(); start += kFilesPerBlock) {
    const std::size_t count = std::min(kFilesPerBlock, files.size() - start);
    seen.assign(count, std::string());
    carries.assign(count, 0);
    parallel_for(count, [&](std::size_t i) {
      carries[i] = file_head_has_id(files[start + i], id, &seen[i]) ? 1 : 0;
    });
    for (std::size_t i = 0; i < count; ++i) {
      const fs::path& path = files[start + i];
      if (carries[i]) {
        if (first) {
          also->push_back(path);
          continue;
        }
        index.put(folder, id, path);
        seen_here.insert(seen[i]);
        first = path;
        if (also == nullptr) return first;
        continue;
      }
      if (!seen[i].empty() && seen_here.insert(seen[i]).second) index.put(folder, seen[i], path);
    }
  }
  return first;
}

}  // namespace

std::optional<fs::path> find_note_file(const fs::path& folder, std::string_view id) {
  auto direct = direct_note_candidate(folder, id);
  std::string direct_head;
  if (direct && read_file_head(*direct, direct_head) && head_has_id(direct_head, id, nullptr)) {
    return direct;
  }
  if (auto known = IdIndex::instance().get(folder, id); known && file_head_has_id(*known, id)) {
    return known;
  }
  if (auto path = scan_for_note_file(folder, id)) return path;
  if (direct && head_lacks_id(direct_head)) return direct;
  return std::nullopt;
}

std::optional<NoteFile> find_and_read_note_file(const fs::path& folder, std::string_view id) {
  auto read_file = [](fs::path path) {
    struct stat st;
    Result<std::string> text = read_text_file(path, &st);
    if (text) return NoteFile{std::move(path), std::move(*text), file_identity(st), {}};
    return NoteFile{std::move(path), std::nullopt, std::nullopt, {}};
  };
  // A candidate is read whole once; its head confirms the hit.
  auto read_confirmed = [&](const fs::path& path) -> std::optional<NoteFile> {
    NoteFile file = read_file(path);
    std::string head;
    if (file.text) {
      head = *file.text;
    } else if (!read_file_head(path, head)) {
      return std::nullopt;
    }
    if (!head_has_id(head, id, nullptr)) return std::nullopt;
    return file;
  };
  auto direct = direct_note_candidate(folder, id);
  if (direct) {
    if (auto file = read_confirmed(*direct)) return file;
  }
  if (auto known = IdIndex::instance().get(folder, id)) {
    if (auto file = read_confirmed(*known)) return file;
  }
  std::vector<fs::path> also;
  if (auto path = scan_for_note_file(folder, id, &also)) {
    NoteFile file = read_file(std::move(*path));
    file.also = std::move(also);
    return file;
  }
  std::string head;
  if (direct && read_file_head(*direct, head) && head_lacks_id(head)) {
    return read_file(std::move(*direct));
  }
  return std::nullopt;
}

bool note_file_carries_id(const fs::path& path, std::string_view id) {
  return file_head_has_id(path, id);
}

void remember_note_file(const fs::path& folder, std::string_view id, const fs::path& path) {
  IdIndex::instance().put(folder, id, path);
}

std::optional<fs::path> locate_note_file(const fs::path& notes, std::string_view id) {
  for (const fs::path& folder : {notes, archived_folder(notes), recently_deleted_folder(notes)}) {
    if (auto found = find_note_file(folder, id)) return found;
  }
  return std::nullopt;
}

Result<bool> folder_has_note(const fs::path& folder) {
  if (!entry_metadata_readable(folder)) return false;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return error(ec.message());
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) {
      // A failing entry is passed over; the iterator cannot go on after it.
      break;
    }
    const std::string name = it->path().filename().native();
    if (!is_valid_utf8(name)) continue;
    if (ends_with_ascii_ci(name, ".md") || is_cloud_placeholder_name(name)) return true;
  }
  return false;
}

}  // namespace solvane
