#include "shell/commands/edit_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>
#include <utility>

#include "store/layout/atomic_write.h"
#include "store/layout/machine_state.h"
#include "store/note/front_matter.h"
#include "store/note/line_ends.h"
#include "store/note/note_record.h"
#include "store/note/save.h"
#include "store/note/sync_base.h"

namespace solvane {
namespace fs = std::filesystem;
namespace {

using json = nlohmann::ordered_json;

constexpr const char* kLockName = "lock";
constexpr const char* kEntrySuffix = ".entry";

// An exclusive lock on `folder`/lock, or -1 when another process holds it
// or it cannot be made.
int lock_folder(const fs::path& folder) {
  const fs::path path = folder / kLockName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string random_hex() {
  std::random_device device;
  std::uint64_t value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  return stable_hex_key(std::to_string(value) + std::to_string(::getpid()));
}

// The names of the entries in `folder` that end in `suffix`.
std::vector<std::string> names_in(const fs::path& folder, std::string_view suffix) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (suffix.empty() || name.ends_with(suffix)) names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

bool holds_entries(const fs::path& folder) { return !names_in(folder, kEntrySuffix).empty(); }

// Removes the folder, which holds no entry any more (a temporary file of an
// unfinished write at most).
void remove_folder(const fs::path& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace

std::string journal_entry_text(const JournalEntry& entry) {
  json record = json::object();
  record["id"] = entry.id;
  record["ancestor"] = entry.ancestor ? json(*entry.ancestor) : json(nullptr);
  record["text"] = entry.text;
  return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<JournalEntry> parse_journal_entry(const std::string& text) {
  json record = json::parse(text, nullptr, false);
  if (!record.is_object()) return std::nullopt;
  auto id = record.find("id");
  auto ancestor = record.find("ancestor");
  auto body = record.find("text");
  if (id == record.end() || !id->is_string() || body == record.end() || !body->is_string() ||
      ancestor == record.end() || !(ancestor->is_string() || ancestor->is_null())) {
    return std::nullopt;
  }
  JournalEntry entry{id->get<std::string>(), std::nullopt, body->get<std::string>()};
  if (ancestor->is_string()) entry.ancestor = ancestor->get<std::string>();
  return entry;
}

Result<std::unique_ptr<EditJournal>> EditJournal::open(const fs::path& root, Ancestor ancestor) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const fs::path folder = root / random_hex();
    std::error_code failed;
    fs::create_directories(root, failed);
    if (failed) return error(failed.message());
    if (!fs::create_directory(folder, failed)) {
      if (failed) return error(failed.message());
      continue;  // taken
    }
    const int fd = lock_folder(folder);
    if (fd < 0) return error(std::strerror(errno));
    return std::unique_ptr<EditJournal>(new EditJournal(folder, fd, std::move(ancestor)));
  }
  return error("no free journal folder");
}

EditJournal::EditJournal(fs::path folder, int lock_fd, Ancestor ancestor)
    : m_folder(std::move(folder)), m_lock_fd(lock_fd), m_ancestor(std::move(ancestor)) {}

EditJournal::~EditJournal() {
  if (m_lock_fd >= 0) ::close(m_lock_fd);
}

fs::path EditJournal::entry_path(const std::string& id) const {
  return m_folder / (stable_hex_key(id) + kEntrySuffix);
}

void EditJournal::put(const std::string& id, const std::string& text) {
  if (m_lock_fd < 0) return;  // closed
  JournalEntry entry{id, m_ancestor ? m_ancestor(id) : std::nullopt, text};
  Status written = write_file_atomic(entry_path(id), journal_entry_text(entry), Durability::kNoFlush);
  if (written.ok()) {
    m_unwritten.erase(id);
    return;
  }
  m_unwritten.insert(id);
  if (!m_told) {
    m_told = true;
    std::fprintf(stderr, "Solvane could not write its journal of typed text in %s: %s\n",
                 m_folder.c_str(), written.error().c_str());
  }
}

void EditJournal::drop(const std::string& id) {
  m_unwritten.erase(id);
  const fs::path path = entry_path(id);
  ::unlink(path.c_str());
}

void EditJournal::close() {
  if (m_lock_fd < 0) return;
  if (!holds_entries(m_folder)) remove_folder(m_folder);
  ::close(m_lock_fd);
  m_lock_fd = -1;
}

ReplayOutcome replay_journals(const fs::path& root, const ReplaySave& save) {
  ReplayOutcome outcome;
  for (const std::string& name : names_in(root, "")) {
    const fs::path folder = root / name;
    const int fd = lock_folder(folder);
    if (fd < 0) continue;  // its process still runs, or no journal folder
    for (const std::string& file : names_in(folder, kEntrySuffix)) {
      const fs::path path = folder / file;
      Result<std::string> text = read_text_file(path);
      std::optional<JournalEntry> entry = text ? parse_journal_entry(*text) : std::nullopt;
      if (!entry) {
        ::unlink(path.c_str());  // cut short or unreadable: nothing to replay
        continue;
      }
      Status saved = save(*entry);
      if (saved.ok()) {
        outcome.saved.push_back(entry->id);
        ::unlink(path.c_str());
      } else {
        outcome.failures.push_back(entry->id + ": " + saved.error());
      }
    }
    if (!holds_entries(folder)) remove_folder(folder);
    ::close(fd);
  }
  return outcome;
}

Status save_replayed_entry(const fs::path& notes, const JournalEntry& entry) {
  const std::string text = ensure_front_matter_id(entry.text, entry.id);
  if (std::optional<NoteFile> file = find_and_read_note_file(notes, entry.id)) {
    if (file->text && to_lf_line_ends(*file->text) == to_lf_line_ends(text)) return {};
  }
  if (entry.ancestor) keep_note_ancestor(notes, entry.id, *entry.ancestor);
  Result<NoteRecord> saved = save_note_content(notes, entry.id, entry.text);
  if (!saved.ok()) return std::move(saved).take_error();
  return {};
}

}  // namespace solvane
