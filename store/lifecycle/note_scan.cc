#include "store/lifecycle/note_scan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "store/layout/file_identity.h"
#include "store/layout/file_stem.h"
#include "store/lifecycle/folder_listing.h"
#include "store/note/front_matter.h"
#include "store/note/note_record.h"
#include "store/parallel_for.h"
#include "store/store_log.h"
#include "store/versions/versions.h"
#include "store/watch/self_write_registry.h"

namespace solvane {
namespace fs = std::filesystem;

namespace {

timespec modification_time(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return timespec{};
  return st.st_mtim;
}

bool later(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Announces the removal of a duplicate and removes it; true when it is gone.
bool remove_duplicate(const ScannedNote& note) {
  record_self_write(note.path, note.record.content);
  return ::unlink(note.path.c_str()) == 0;
}

}  // namespace

Result<FolderScan> scan_folder(const fs::path& folder) {
  auto entries = list_markdown_entries(folder);
  if (!entries.ok()) return std::move(entries).take_error();
  FolderScan scan;
  scan.entries = std::move(*entries);
  // The files are read side by side; the notes and the log keep the listing
  // order.
  std::vector<ScannedNote> read(scan.entries.size());
  std::vector<Status> outcomes(scan.entries.size());
  parallel_for(scan.entries.size(), [&](std::size_t i) {
    read[i].path = scan.entries[i];
    outcomes[i] = rescan_note(read[i]);
  });
  scan.notes.reserve(read.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (outcomes[i]) {
      scan.notes.push_back(std::move(read[i]));
    } else if (regular_file_identity(scan.entries[i])) {
      log_skipped_note(scan.entries[i], outcomes[i].error());
    }
  }
  return scan;
}

Status rescan_note(ScannedNote& note) {
  auto record = read_note_record(note.path);
  if (!record.ok()) return std::move(record).take_error();
  note.id = front_matter_id(record->content);
  note.record = std::move(*record);
  return {};
}

void repair_scanned_duplicates(const fs::path& notes_root, std::vector<ScannedNote>& notes,
                               bool keep_versions) {
  // Indices with an id, sorted by id (stable: listing order within a group).
  std::vector<std::size_t> order;
  order.reserve(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (notes[i].id) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return *notes[a].id < *notes[b].id; });
  std::vector<bool> removed(notes.size(), false);
  for (std::size_t first = 0, last = 0; first < order.size(); first = last) {
    const std::string& id = *notes[order[first]].id;
    last = first + 1;
    while (last < order.size() && *notes[order[last]].id == id) ++last;
    if (last - first < 2) continue;
    std::vector<std::pair<timespec, std::size_t>> timed;
    for (std::size_t k = first; k < last; ++k) {
      timed.emplace_back(modification_time(notes[order[k]].path), order[k]);
    }
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return later(a.first, b.first); });
    std::vector<std::size_t> members;
    for (const auto& t : timed) members.push_back(t.second);
    const std::string_view keeper_body = strip_front_matter(notes[members.front()].record.content);
    const auto key = sanitize_file_stem(id);
    for (std::size_t k = 1; k < members.size(); ++k) {
      const ScannedNote& member = notes[members[k]];
      if (strip_front_matter(member.record.content) == keeper_body) {
        removed[members[k]] = remove_duplicate(member);
      } else if (keep_versions && key) {
        // Written, or skipped because the newest version holds this text.
        if (save_version(notes_root, *key, member.record.content).ok()) {
          removed[members[k]] = remove_duplicate(member);
        }
      }
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (!removed[i]) {
      if (kept != i) notes[kept] = std::move(notes[i]);
      ++kept;
    }
  }
  notes.resize(kept);
}

}  // namespace solvane
