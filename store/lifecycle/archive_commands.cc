// The page's archive and Recently Deleted commands.
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "store/clock.h"
#include "store/layout/atomic_write.h"
#include "store/layout/file_stem.h"
#include "store/layout/notes_layout.h"
#include "store/lifecycle/moved_notes.h"
#include "store/note/note_record.h"
#include "store/note/note_text.h"
#include "store/note/title_stem.h"
#include "store/store_commands.h"
#include "store/store_errors.h"
#include "store/unicode_text.h"

namespace solvane {
namespace fs = std::filesystem;

namespace {

// The texts of one kind of move out of the notes folder.
struct MoveOut {
  std::string_view create_failed;
  std::string_view move_failed;
  std::string_view read_failed;
};

// The texts of one kind of restore into the notes folder.
struct MoveBack {
  std::string_view not_found;
  std::string_view read_failed;
  std::string_view move_failed;
};

Result<MoveResult> move_out(const std::string& id, fs::path (*target_of)(const fs::path&),
                            const MoveOut& texts) {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  const auto found = find_note_file(*notes, id);
  if (!found) return MoveResult{false, std::nullopt};

  const fs::path target = target_of(*notes);
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) return command_error(texts.create_failed, ec.message());

  auto moved = move_with_time_name(*found, target, now_ms());
  if (!moved.ok()) return command_error(texts.move_failed, moved.error());
  auto record = read_note_record(*moved);
  if (!record.ok()) return command_error(texts.read_failed, record.error());
  record->updated_at = stem_number_text(moved_note_timestamp(*moved));
  return MoveResult{true, std::move(*record)};
}

Result<NoteRecord> move_back(const std::string& id, fs::path (*source_of)(const fs::path&),
                             const MoveBack& texts) {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  std::error_code ec;
  fs::create_directories(*notes, ec);
  if (ec) return command_error(kCreateNotesFolderFailed, ec.message());

  const auto found = find_note_file(source_of(*notes), id);
  if (!found) return command_error(texts.not_found);
  std::string old_stem = found->stem().native();
  if (!is_valid_utf8(old_stem)) old_stem.clear();
  auto text = read_text_file(*found);
  if (!text.ok()) return command_error(texts.read_failed, text.error());

  auto titled = note_file_stem(*text);
  if (!titled) titled = restored_file_stem(old_stem);
  const std::string wanted = titled.value_or(std::string(kUntitled));
  std::string previous;
  for (;;) {
    const std::string stem = free_file_stem(*notes, wanted, "");
    // A name that stays taken although it looks free (a dangling link).
    if (stem == previous) return command_error(texts.move_failed, os_error_text(EEXIST));
    const fs::path target = *notes / (stem + ".md");
    const int failure = rename_no_replace(*found, target);
    if (failure == 0) {
      remember_note_file(*notes, id, target);
      auto record = read_note_record(target);
      if (!record.ok()) return command_error(kReadRestoredNoteFailed, record.error());
      return record;
    }
    if (failure != EEXIST) return command_error(texts.move_failed, os_error_text(failure));
    previous = stem;
  }
}

}  // namespace

Result<MoveResult> archive_note_file(const std::string& id) {
  return move_out(id, archived_folder,
                  {kCreateArchivedFolderFailed, kMoveToArchiveFailed, kReadArchivedNoteFailed});
}

Result<MoveResult> delete_note_file(const std::string& id) {
  return move_out(id, recently_deleted_folder,
                  {kCreateDeletedFolderFailed, kMoveToDeletedFailed, kReadDeletedNoteAfterMoveFailed});
}

Result<NoteRecord> restore_archived_note(const std::string& id) {
  return move_back(id, archived_folder,
                   {kArchivedNoteNotFound, kReadArchivedNoteFailed, kRestoreArchivedFailed});
}

Result<NoteRecord> restore_deleted_note(const std::string& id) {
  return move_back(id, recently_deleted_folder,
                   {kDeletedNoteNotFound, kReadDeletedNoteFailed, kRestoreDeletedFailed});
}

Status permanently_delete_deleted_note(const std::string& id) {
  auto notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  const auto found = find_note_file(recently_deleted_folder(*notes), id);
  if (!found) return command_error(kDeletedNoteNotFound);
  if (::unlink(found->c_str()) != 0) return command_error(kPermanentDeleteFailed, os_error_text(errno));
  return {};
}

}  // namespace solvane
