#include "store/note/save.h"

#include <git2.h>

#include <cstdio>
#include <mutex>

#include "store/layout/atomic_write.h"
#include "store/layout/file_stem.h"
#include "store/layout/notes_layout.h"
#include "store/note/front_matter.h"
#include "store/note/note_record.h"
#include "store/note/note_text.h"
#include "store/store_errors.h"
#include "store/uuid.h"
#include "store/watch/self_write_registry.h"

namespace solvane {

namespace fs = std::filesystem;

namespace {

void init_git_once() {
  static std::once_flag once;
  std::call_once(once, [] { git_libgit2_init(); });
}

git_merge_file_input merge_input(std::string_view text) {
  git_merge_file_input input = GIT_MERGE_FILE_INPUT_INIT;
  input.ptr = text.data();
  input.size = text.size();
  return input;
}

// The sync-base copy of the note with this id; none when it has none.
std::optional<fs::path> sync_base_file(const fs::path& notes, std::string_view id) {
  auto key = sync_base_key(id);
  if (!key) return std::nullopt;
  return sync_base_path(notes, *key);
}

fs::path note_path(const fs::path& notes, const std::string& stem) {
  return notes / (stem + ".md");
}

// Writes the conflict copy of `text` (which carries `id`) beside the note,
// with a sync-base copy of its own; the error of the copy's write.
Status write_conflict_copy(const fs::path& notes, std::string_view text, std::string_view id) {
  std::string without_ids(text);
  if (auto fm = split_front_matter(text)) {
    without_ids = "---\n" + drop_id_lines(fm->inner);
    without_ids += fm->rest;
  }
  const std::string copy_id = uuid_v7();
  std::string lines = "id: " + copy_id + "\nconflict_of: ";
  lines += id;
  const std::string copy = prepend_front_matter_lines(without_ids, lines);

  std::string stem = note_file_stem(copy).value_or(std::string(kUntitled));
  stem += kConflictSuffix;
  const fs::path path = note_path(notes, free_file_stem(notes, stem, ""));
  record_self_write(path, copy);
  if (Status s = write_file_atomic(path, copy, Durability::kFlush); !s) return s;
  write_sync_base(notes, copy_id, copy);
  return {};
}

}  // namespace

std::optional<std::string> merge_texts(std::string_view ancestor, std::string_view ours,
                                       std::string_view theirs) {
  init_git_once();
  git_merge_file_input base = merge_input(ancestor);
  git_merge_file_input mine = merge_input(ours);
  git_merge_file_input other = merge_input(theirs);
  git_merge_file_result result{};
  if (git_merge_file(&result, &base, &mine, &other, nullptr) != 0) return std::nullopt;
  std::optional<std::string> merged;
  if (result.automergeable != 0) merged.emplace(result.ptr, result.len);
  git_merge_file_result_free(&result);
  return merged;
}

std::optional<std::string> read_sync_base(const fs::path& notes, std::string_view id) {
  auto path = sync_base_file(notes, id);
  if (!path) return std::nullopt;
  Result<std::string> text = read_text_file(*path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

void write_sync_base(const fs::path& notes, std::string_view id, std::string_view text) {
  if (auto path = sync_base_file(notes, id)) {
    (void)write_file_atomic(*path, text, Durability::kNoFlush);
  }
}

Result<NoteRecord> save_note_content(const fs::path& notes, std::string_view id_argument,
                                     std::string_view incoming) {
  const std::string text = ensure_front_matter_id(incoming, id_argument);
  const std::optional<std::string> id = front_matter_id(text);
  if (!id) return error(std::string(kInvalidNoteId));

  std::optional<NoteFile> found = find_and_read_note_file(notes, *id);
  std::optional<fs::path> old;
  std::optional<std::string> old_stem;
  std::optional<std::string> disk;
  if (found) {
    old = std::move(found->path);
    disk = std::move(found->text);
    if (std::string stem = old->stem().native(); is_valid_utf8(stem)) old_stem = std::move(stem);
  }

  std::string final_text = text;
  if (disk && *disk != text) {
    std::optional<std::string> base = read_sync_base(notes, *id);
    if (base && *disk != *base) {
      if (auto merged = merge_texts(*base, text, *disk)) {
        final_text = std::move(*merged);
      } else {
        if (Status s = write_conflict_copy(notes, text, *id); !s) return std::move(s).take_error();
        // The incoming text now lives in the copy: a retry of this same save
        // must merge cleanly instead of writing another copy.
        write_sync_base(notes, *id, text);
        final_text = *disk;
      }
    }
  }
  final_text = ensure_front_matter_id(final_text, *id);

  std::string stem;
  if (auto title_stem = note_file_stem(final_text)) {
    stem = std::move(*title_stem);
  } else if (old_stem) {
    stem = *old_stem;
  } else if (id_can_name_file(*id)) {
    stem = *id;
  } else {
    stem = std::string(kUntitled);
  }
  const fs::path path = note_path(notes, free_file_stem(notes, stem, old_stem.value_or("")));

  record_self_write(path, final_text);
  if (Status s = write_file_atomic(path, final_text, Durability::kFlush); !s) {
    return std::move(s).take_error();
  }
  remember_note_file(notes, *id, path);
  if (old && *old != path) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(*old, ec))) {
      fs::remove(*old, ec);
      if (ec) return error(ec.message());
    }
  }
  // Written only once the note is stored, and not flushed: start-up rebuilds
  // every copy, so a copy lost in a crash costs nothing.
  write_sync_base(notes, *id, final_text);
  return note_record_from_text(path, std::move(final_text));
}

}  // namespace solvane
