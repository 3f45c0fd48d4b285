// The note commands of the page: read_note, write_note_file,
// write_note_preserve_mtime and set_sync_base.
#include <fcntl.h>
#include <sys/stat.h>

#include "store/layout/atomic_write.h"
#include "store/layout/file_stem.h"
#include "store/layout/notes_layout.h"
#include "store/note/note_record.h"
#include "store/note/save.h"
#include "store/store_commands.h"
#include "store/store_errors.h"

namespace solvane {

namespace fs = std::filesystem;

Result<std::optional<NoteRecord>> read_note(const std::string& id) {
  Result<fs::path> notes = notes_folder();
  if (!notes) return std::move(notes).take_error();
  std::optional<fs::path> path = find_note_file(*notes, id);
  if (!path) return std::optional<NoteRecord>();
  Result<NoteRecord> record = read_note_record(*path);
  if (!record) return command_error(kReadNoteFailed, record.error());
  return std::optional<NoteRecord>(std::move(*record));
}

Result<NoteRecord> write_note_file(const std::string& id, const std::string& content) {
  Result<fs::path> notes = notes_folder();
  if (!notes) return std::move(notes).take_error();
  if (Status s = create_notes_folder(*notes); !s) return std::move(s).take_error();
  Result<NoteRecord> record = save_note_content(*notes, id, content);
  if (!record) return command_error(kWriteNoteFileFailed, record.error());
  return record;
}

Result<NoteRecord> write_note_preserve_mtime(const std::string& id, const std::string& content) {
  Result<fs::path> notes = notes_folder();
  if (!notes) return std::move(notes).take_error();
  if (Status s = create_notes_folder(*notes); !s) return std::move(s).take_error();

  std::optional<struct timespec> modified;
  if (auto old = find_note_file(*notes, id)) {
    struct stat st;
    if (::stat(old->c_str(), &st) == 0) modified = st.st_mtim;
  }
  Result<NoteRecord> record = save_note_content(*notes, id, content);
  if (!record) return command_error(kWriteNoteFileFailed, record.error());
  if (!modified) return record;

  std::optional<fs::path> path = find_note_file(*notes, record->id);
  if (!path) return record;
  const struct timespec times[2] = {{0, UTIME_OMIT}, *modified};
  (void)::utimensat(AT_FDCWD, path->c_str(), times, 0);  // a failure keeps the new time
  return note_record_from_text(*path, std::move(record->content));
}

Status set_sync_base(const std::string& id, const std::string& content) {
  Result<fs::path> notes = notes_folder();
  if (!notes) return std::move(notes).take_error();
  if (!sanitize_file_stem(id)) return error(std::string(kInvalidNoteId));
  keep_note_ancestor(*notes, id, content);
  return {};
}

}  // namespace solvane
