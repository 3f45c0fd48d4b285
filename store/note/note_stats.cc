#include "store/layout/notes_layout.h"
#include "store/note/created_time.h"
#include "store/note/note_record.h"
#include "store/store_commands.h"
#include "store/store_errors.h"

namespace solvane {

Result<NoteStats> note_stats(const std::string& id) {
  Result<std::filesystem::path> notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  std::optional<std::filesystem::path> path = locate_note_file(*notes, id);
  if (!path) return error(std::string(kNoteNotFound));
  Result<FileTimes> times = note_file_times(*path);
  if (!times.ok()) return std::move(times).take_error();  // the bare OS text
  NoteStats stats;
  stats.created_at = static_cast<unsigned __int128>(times->created_ms);
  stats.updated_at = static_cast<unsigned __int128>(times->modified_ms);
  return stats;
}

}  // namespace solvane
