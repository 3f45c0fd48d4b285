#include "store/lifecycle/store_startup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <unordered_set>

#include "store/clock.h"
#include "store/layout/atomic_write.h"
#include "store/layout/notes_layout.h"
#include "store/layout/self_write_registry.h"
#include "store/layout/sync_names.h"
#include "store/lifecycle/folder_listing.h"
#include "store/lifecycle/id_repair.h"
#include "store/lifecycle/moved_notes.h"
#include "store/lifecycle/note_scan.h"
#include "store/lifecycle/starter_notes.h"
#include "store/note/created_time.h"
#include "store/note/front_matter.h"
#include "store/note/note_record.h"
#include "store/note/save.h"
#include "store/parallel_for.h"
#include "store/store_commands.h"
#include "store/store_errors.h"
#include "store/unicode_text.h"
#include "store/uuid.h"
#include "store/versions/exclusive_file.h"

namespace solvane {
namespace fs = std::filesystem;

namespace {

// True when none of the notes folder, `archived` and Recently Deleted holds
// a note (the later folders are asked only while the earlier hold none).
Result<bool> store_is_empty(const fs::path& notes) {
  for (const fs::path& folder : {notes, archived_folder(notes), recently_deleted_folder(notes)}) {
    auto has = folder_has_note(folder);
    if (!has.ok()) return std::move(has).take_error();
    if (*has) return false;
  }
  return true;
}

// Writes the starter notes directly; a name that is taken meanwhile is left
// to whatever holds it.
Status write_starter_notes(const fs::path& notes) {
  for (const StarterNote& starter : kStarterNotes) {
    const std::string text = ensure_front_matter_id(starter.text, uuid_v5(starter.slug));
    const int failure = create_file_exclusive(notes / (std::string(starter.slug) + ".md"), text);
    if (failure != 0 && failure != EEXIST) return error(os_error_text(failure));
  }
  return {};
}

// A folder's scan; an empty one when the folder does not exist.
Result<FolderScan> scan_if_present(const fs::path& folder) {
  if (!entry_exists(folder)) return FolderScan{};
  return scan_folder(folder);
}

// Removes the Recently Deleted entries of `scan` whose move time is
// kDeletedLifetimeMs or more before now, and drops them from its notes. A
// removal that fails is retried at the next start.
void purge_expired(FolderScan& scan) {
  const StemNumber now = static_cast<StemNumber>(std::max<std::int64_t>(now_ms(), 0));
  std::unordered_set<std::string> purged;
  for (const auto& entry : scan.entries) {
    const StemNumber deleted = moved_note_timestamp(entry);
    const StemNumber age = deleted > now ? 0 : now - deleted;
    if (age < static_cast<StemNumber>(kDeletedLifetimeMs)) continue;
    if (::unlink(entry.c_str()) == 0) purged.insert(entry.native());
  }
  std::erase_if(scan.notes, [&](const ScannedNote& n) { return purged.count(n.path.native()) != 0; });
}

// Entries of the notes folder that are cloud placeholders; 0 when it cannot
// be listed.
std::uint64_t count_cloud_placeholders(const fs::path& notes) {
  DIR* dir = ::opendir(notes.c_str());
  if (dir == nullptr) return 0;
  std::uint64_t count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() >= kCloudPlaceholderEndingSize && is_valid_utf8(name) &&
        is_cloud_placeholder_name(name)) {
      ++count;
    }
  }
  ::closedir(dir);
  return count;
}

// Removes the store's own temporary files in `folder` that a killed write
// left: only names write_temp_file makes (never a sync program's own
// temporary file, such as ".syncthing.Plans.md.tmp"), only regular files,
// only those last changed kStaleTempFileMs or more ago (a write may be under
// way).
void remove_stale_temp_files(const fs::path& folder) {
  constexpr std::int64_t kStaleTempFileMs = 60'000;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::int64_t now = now_ms();
  while (const dirent* entry = ::readdir(dir)) {
    if (!is_temp_file_name(entry->d_name)) continue;
    if (sync_file_kind(entry->d_name) == SyncFileKind::kTemporary) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode)) continue;
    const std::int64_t changed = std::int64_t{st.st_mtim.tv_sec} * 1000 + st.st_mtim.tv_nsec / 1'000'000;
    if (now - changed < kStaleTempFileMs) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Rewrites the sync-base copy of each note whose copy differs from its text;
// each note has a file of its own, so the notes are taken side by side.
void seed_sync_base(const fs::path& notes, const std::vector<NoteRecord>& records) {
  parallel_for(records.size(), [&](std::size_t i) {
    const NoteRecord& record = records[i];
    if (!sync_base_key(record.id)) return;
    if (read_sync_base(notes, record.id) == record.content) return;
    write_sync_base(notes, record.id, record.content);
  });
}

std::vector<NoteRecord> take_records(std::vector<ScannedNote>& notes, bool move_time) {
  std::vector<NoteRecord> records;
  records.reserve(notes.size());
  for (auto& note : notes) {
    if (move_time) note.record.updated_at = stem_number_text(moved_note_timestamp(note.path));
    records.push_back(std::move(note.record));
  }
  return records;
}

// Newest first by the "updatedAt" text in byte order; stable.
void sort_newest_first(std::vector<NoteRecord>& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const NoteRecord& a, const NoteRecord& b) { return a.updated_at > b.updated_at; });
}

}  // namespace

Result<StoreSnapshot> initialize_notes_store() {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  return initialize_notes_store_at(*notes);
}

namespace {

// Sync-base copies an earlier version kept in the synced folder move to this
// computer's state folder, each plain "<key>.md" file once; anything else
// there is left alone, and a copy that cannot move (another file system) is
// made anew by start-up's seeding while the old one stays unread.
void move_synced_sync_base(const fs::path& notes) {
  const fs::path old = synced_sync_base_folder(notes);
  std::error_code ec;
  fs::directory_iterator entries(old, ec);
  if (ec) return;
  const fs::path now = sync_base_folder(notes);
  fs::create_directories(now, ec);
  if (ec) return;
  for (const fs::directory_entry& entry : entries) {
    const fs::path& from = entry.path();
    if (from.extension() != ".md" || !entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    const fs::path to = now / from.filename();
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) continue;
    ::rename(from.c_str(), to.c_str());
  }
  remove_stale_temp_files(old);
  ::rmdir(old.c_str());  // only when nothing else is there
}

}  // namespace

Result<StoreSnapshot> initialize_notes_store_at(const fs::path& notes) {
  const fs::path archived = archived_folder(notes);
  const fs::path deleted = recently_deleted_folder(notes);

  std::error_code ec;
  fs::create_directories(notes, ec);
  if (ec) return command_error(kCreateNotesFolderFailed, ec.message());

  remove_stale_temp_files(notes);
  move_synced_sync_base(notes);
  remove_stale_temp_files(sync_base_folder(notes));

  auto empty = store_is_empty(notes);
  if (!empty.ok()) return command_error(kCreateStarterNotesFailed, empty.error());
  if (*empty) {
    if (auto written = write_starter_notes(notes); !written.ok()) {
      return command_error(kCreateStarterNotesFailed, written.error());
    }
  }

  auto live = scan_folder(notes);
  auto archive = scan_if_present(archived);
  auto trash = scan_if_present(deleted);
  {
    std::vector<ScannedNote> none;
    repair_missing_ids({live.ok() ? &live->notes : &none, archive.ok() ? &archive->notes : &none,
                        trash.ok() ? &trash->notes : &none});
  }

  if (!trash.ok()) return command_error(kPurgeDeletedFailed, trash.error());
  purge_expired(*trash);

  if (archive.ok()) repair_scanned_duplicates(notes, archive->notes, false);
  repair_scanned_duplicates(notes, trash->notes, false);

  if (!live.ok()) return command_error(kReadNotesFolderFailed, live.error());
  repair_scanned_duplicates(notes, live->notes, true);
  remember_scanned_notes(notes, live->notes);

  StoreSnapshot snapshot;
  snapshot.path = to_utf8_lossy(notes.native());
  snapshot.notes = take_records(live->notes, false);
  snapshot.icloud_placeholders = count_cloud_placeholders(notes);
  seed_sync_base(notes, snapshot.notes);

  if (!archive.ok()) return command_error(kReadArchivedNotesFailed, archive.error());
  snapshot.archived_notes = take_records(archive->notes, true);
  snapshot.recently_deleted_notes = take_records(trash->notes, true);

  sort_newest_first(snapshot.notes);
  sort_newest_first(snapshot.archived_notes);
  sort_newest_first(snapshot.recently_deleted_notes);
  return snapshot;
}

}  // namespace solvane
