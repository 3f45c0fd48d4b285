#include "store/lifecycle/note_scan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include <unordered_map>

#include "store/layout/checked_change.h"
#include "store/layout/file_identity.h"
#include "store/layout/file_stem.h"
#include "store/layout/self_write_registry.h"
#include "store/layout/sync_names.h"
#include "store/lifecycle/folder_listing.h"
#include "store/note/copy_absorb.h"
#include "store/note/front_matter.h"
#include "store/note/note_record.h"
#include "store/note/sync_base.h"
#include "store/parallel_for.h"
#include "store/store_log.h"
#include "store/versions/version_key.h"
#include "store/versions/versions.h"

namespace solvane {
namespace fs = std::filesystem;

namespace {

bool later(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Announces the removal of a duplicate and removes it while it is as
// scanned; true when it is gone.
bool remove_duplicate(const ScannedNote& note) {
  record_self_write(note.path, note.record.content);
  return remove_file_if_unchanged(note.path, note.identity) == CheckedChange::kDone;
}

bool is_conflict_file(const fs::path& path) {
  return is_sync_conflict_file(path);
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
  struct stat st;
  auto record = read_note_record(note.path, &st);
  if (!record.ok()) return std::move(record).take_error();
  note.id = front_matter_id(record->content);
  note.identity = file_identity(st);
  note.record = std::move(*record);
  return {};
}

void repair_scanned_duplicates(const fs::path& notes_root, std::vector<ScannedNote>& notes,
                               bool absorb) {
  std::vector<bool> conflict(notes.size(), false);
  std::vector<const std::string*> keys(notes.size(), nullptr);
  bool idless_conflicts = false;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    conflict[i] = is_conflict_file(notes[i].path);
    if (notes[i].id) keys[i] = &*notes[i].id;
    idless_conflicts = idless_conflicts || (conflict[i] && !notes[i].id);
  }
  if (idless_conflicts) {
    std::unordered_map<std::string, std::size_t> by_name;
    for (std::size_t i = 0; i < notes.size(); ++i) by_name.emplace(notes[i].path.filename().native(), i);
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (!conflict[i] || notes[i].id) continue;
      auto original = conflicted_file_name(notes[i].path.filename().native());
      auto it = original ? by_name.find(*original) : by_name.end();
      if (it != by_name.end() && !conflict[it->second] && notes[it->second].id) {
        keys[i] = &*notes[it->second].id;
      }
    }
  }

  // Indices with a key, sorted by key (stable: listing order within a group).
  std::vector<std::size_t> order;
  order.reserve(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (keys[i]) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return *keys[a] < *keys[b]; });
  std::vector<bool> removed(notes.size(), false);
  std::vector<ScannedNote> copies;
  for (std::size_t first = 0, last = 0; first < order.size(); first = last) {
    const std::string id = *keys[order[first]];
    last = first + 1;
    while (last < order.size() && *keys[order[last]] == id) ++last;
    if (last - first < 2 && !(absorb && conflict[order[first]])) continue;
    std::vector<std::size_t> members(order.begin() + first, order.begin() + last);
    // The file holding the note's sync-base text is the one the store last
    // wrote or showed: an old file that came back beside it does not win.
    std::optional<std::string> base;
    if (absorb) base = known_note_ancestor(notes_root, id);
    auto is_base = [&](std::size_t i) { return base && notes[i].record.content == *base; };
    std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
      if (conflict[a] != conflict[b]) return !conflict[a];
      if (is_base(a) != is_base(b)) return is_base(a);
      return later(notes[a].identity.modified, notes[b].identity.modified);
    });
    // A note whose only files are conflict files has no file of its own.
    const bool has_keeper = !conflict[members.front()];
    const std::size_t keeper = members.front();
    const auto key = version_key(id);
    for (std::size_t k = has_keeper ? 1 : 0; k < members.size(); ++k) {
      const ScannedNote& member = notes[members[k]];
      const bool within = has_keeper && lines_within(member.record.content, notes[keeper].record.content);
      if (!absorb) {
        if (within) removed[members[k]] = remove_duplicate(member);
        continue;
      }
      if (!within && key) (void)save_version(notes_root, *key, member.record.content);
      const std::optional<fs::path> note_file =
          has_keeper ? std::optional<fs::path>(notes[keeper].path) : std::nullopt;
      Result<Absorbed> taken = absorb_note_copy(notes_root, id, note_file, member.path);
      if (!taken || taken->outcome == AbsorbOutcome::kLeft) continue;
      removed[members[k]] = true;
      if (taken->outcome == AbsorbOutcome::kMerged) {
        if (taken->note_file) notes[keeper].path = *taken->note_file;
        (void)rescan_note(notes[keeper]);
      }
      if (taken->copy) {
        ScannedNote copy;
        copy.path = *taken->copy;
        if (rescan_note(copy)) copies.push_back(std::move(copy));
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
  for (auto& copy : copies) notes.push_back(std::move(copy));
}

void remember_scanned_notes(const fs::path& folder, const std::vector<ScannedNote>& notes) {
  for (const ScannedNote& note : notes) {
    if (note.id) remember_note_file(folder, *note.id, note.path);
  }
}

}  // namespace solvane
