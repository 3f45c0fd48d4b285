#include "store/note/sync_base.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "store/layout/atomic_write.h"
#include "store/layout/notes_layout.h"

namespace solvane {

namespace fs = std::filesystem;

namespace {

// What this process knows of the notes' copies.
class KnownAncestors {
 public:
  static KnownAncestors& instance() {
    static KnownAncestors known;
    return known;
  }

  struct Entry {
    std::optional<std::string> text;     // the ancestor this process keeps
    std::vector<std::string> past;       // the ones it kept before, oldest first
    std::optional<std::size_t> on_disk;  // fingerprint of the copy as last written or
                                         // read here; none when its write failed
    std::uint64_t used = 0;
  };

  std::optional<Entry> get(const std::string& key) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::nullopt;
    it->second.used = ++m_clock;
    return it->second;
  }

  // The copy on disk was read here and holds `text`.
  void read_copy(const std::string& key, std::string_view text) {
    std::lock_guard lock(m_mutex);
    Entry& entry = m_entries[key];
    entry.used = ++m_clock;
    if (entry.text) return;  // the ancestor it keeps wins over the copy
    entry.on_disk = fingerprint(text);
  }

  // The copy on disk was written here with `text`; `keep` makes it the
  // ancestor this process keeps, and an ancestor already kept follows it.
  void wrote_copy(const std::string& key, std::string_view text, bool keep) {
    std::lock_guard lock(m_mutex);
    Entry& entry = m_entries[key];
    entry.on_disk = fingerprint(text);
    if (keep || entry.text) set_text(entry, text);
    entry.used = ++m_clock;
    trim();
  }

  // The texts this process kept as the note's ancestor, oldest first.
  std::vector<std::string> history(const std::string& key) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return {};
    std::vector<std::string> out = it->second.past;
    if (it->second.text) out.push_back(*it->second.text);
    return out;
  }

  // `text` was the note's ancestor before this process kept one.
  void kept_before(const std::string& key, std::string_view text) {
    std::lock_guard lock(m_mutex);
    Entry& entry = m_entries[key];
    if (entry.text || !entry.past.empty()) return;
    entry.past.emplace_back(text);
    m_kept_bytes += text.size();
  }

  bool keeps(const std::string& key) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(key);
    return it != m_entries.end() && it->second.text;
  }

  // The copy could not be written: `text` is the ancestor, whatever is on disk.
  void copy_failed(const std::string& key, std::string_view text) {
    std::lock_guard lock(m_mutex);
    Entry& entry = m_entries[key];
    entry.on_disk.reset();
    set_text(entry, text);
    entry.used = ++m_clock;
    trim();
  }

  static std::size_t fingerprint(std::string_view text) { return std::hash<std::string_view>{}(text); }

 private:
  // Kept texts above this many bytes give way, the least recently used first.
  static constexpr std::size_t kMaxKeptBytes = 64u << 20;
  // Earlier ancestors kept per note.
  static constexpr std::size_t kMaxPast = 8;

  void set_text(Entry& entry, std::string_view text) {
    if (entry.text && *entry.text == text) return;
    if (entry.text) {
      if (entry.past.empty() || entry.past.back() != *entry.text) {
        entry.past.push_back(std::move(*entry.text));
      } else {
        m_kept_bytes -= entry.text->size();
      }
      if (entry.past.size() > kMaxPast) {
        m_kept_bytes -= entry.past.front().size();
        entry.past.erase(entry.past.begin());
      }
    }
    entry.text.emplace(text);
    m_kept_bytes += text.size();
  }

  void trim() {
    while (m_kept_bytes > kMaxKeptBytes) {
      auto oldest = m_entries.end();
      for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.text && (oldest == m_entries.end() || it->second.used < oldest->second.used)) {
          oldest = it;
        }
      }
      if (oldest == m_entries.end()) return;
      m_kept_bytes -= oldest->second.text->size();
      oldest->second.text.reset();
      for (const std::string& past : oldest->second.past) m_kept_bytes -= past.size();
      oldest->second.past.clear();
      if (!oldest->second.on_disk) m_entries.erase(oldest);
    }
  }

  std::mutex m_mutex;
  std::unordered_map<std::string, Entry> m_entries;
  std::size_t m_kept_bytes = 0;
  std::uint64_t m_clock = 0;
};

struct CopyPlace {
  fs::path path;
  std::string key;  // of KnownAncestors: the folder and the note's key
};

std::optional<CopyPlace> copy_place(const fs::path& notes, std::string_view id) {
  auto key = sync_base_key(id);
  if (!key) return std::nullopt;
  auto path = sync_base_path(notes, *key);
  if (!path) return std::nullopt;
  std::string known = notes.native();
  known += '\0';
  known += *key;
  return CopyPlace{std::move(*path), std::move(known)};
}

bool entry_exists(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Writes the copy; on failure removes the old one. True when written.
bool write_copy(const fs::path& path, std::string_view text) {
  if (write_file_atomic(path, text, Durability::kNoFlush)) return true;
  // A stale ancestor would make the next save conflict; no copy is better.
  ::unlink(path.c_str());
  return false;
}

}  // namespace

NoteAncestor note_ancestor(const fs::path& notes, std::string_view id) {
  auto place = copy_place(notes, id);
  if (!place) return {};
  KnownAncestors& known = KnownAncestors::instance();
  std::optional<KnownAncestors::Entry> entry = known.get(place->key);
  if (entry && entry->text) {
    // A copy this process wrote and something removed since: no ancestor.
    if (entry->on_disk && !entry_exists(place->path)) return {};
    return {NoteAncestor::Kind::kKnown, std::move(*entry->text)};
  }
  Result<std::string> text = read_text_file(place->path);
  if (!text) return {};
  if (entry && entry->on_disk && *entry->on_disk != KnownAncestors::fingerprint(*text)) {
    return {NoteAncestor::Kind::kForeign, std::move(*text)};
  }
  return {NoteAncestor::Kind::kKnown, std::move(*text)};
}

std::optional<std::string> known_note_ancestor(const fs::path& notes, std::string_view id) {
  NoteAncestor ancestor = note_ancestor(notes, id);
  if (ancestor.kind != NoteAncestor::Kind::kKnown) return std::nullopt;
  return std::move(ancestor.text);
}

std::optional<std::string> read_sync_base(const fs::path& notes, std::string_view id) {
  auto place = copy_place(notes, id);
  if (!place) return std::nullopt;
  Result<std::string> text = read_text_file(place->path);
  if (!text) return std::nullopt;
  KnownAncestors::instance().read_copy(place->key, *text);
  return std::move(*text);
}

namespace {

void store_copy(const fs::path& notes, std::string_view id, std::string_view text, bool keep) {
  auto place = copy_place(notes, id);
  if (!place) return;
  KnownAncestors& known = KnownAncestors::instance();
  if (write_copy(place->path, text)) {
    known.wrote_copy(place->key, text, keep);
  } else {
    known.copy_failed(place->key, text);
  }
}

}  // namespace

void write_sync_base(const fs::path& notes, std::string_view id, std::string_view text) {
  store_copy(notes, id, text, false);
}

void keep_note_ancestor(const fs::path& notes, std::string_view id, std::string_view text) {
  if (auto place = copy_place(notes, id); place && !KnownAncestors::instance().keeps(place->key)) {
    // The copy it replaces is an earlier ancestor.
    if (Result<std::string> before = read_text_file(place->path)) {
      KnownAncestors::instance().kept_before(place->key, *before);
    }
  }
  store_copy(notes, id, text, true);
}

std::vector<std::string> note_ancestor_history(const fs::path& notes, std::string_view id) {
  auto place = copy_place(notes, id);
  if (!place) return {};
  std::vector<std::string> texts = KnownAncestors::instance().history(place->key);
  if (auto known = known_note_ancestor(notes, id); known && (texts.empty() || texts.back() != *known)) {
    texts.push_back(std::move(*known));
  }
  return texts;
}

}  // namespace solvane
