#include "store/note/save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "store/layout/atomic_write.h"
#include "store/layout/file_identity.h"
#include "store/layout/file_stem.h"
#include "store/layout/notes_layout.h"
#include "store/note/created_time.h"
#include "store/note/front_matter.h"
#include "store/note/line_ends.h"
#include "store/note/note_record.h"
#include "store/note/note_text.h"
#include "store/note/text_merge.h"
#include "store/store_errors.h"
#include "store/uuid.h"
#include "store/watch/self_write_registry.h"

namespace solvane {

namespace fs = std::filesystem;

namespace {

// Saves that find the note's file changed under them read and merge again at
// most this many times; then the incoming text goes to a conflict copy.
constexpr int kMaxSaveAttempts = 8;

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

// The stem a note is stored under: its title, else the stem of the file it
// occupies, else its id (cut to a stem's length), else "Untitled".
std::string stem_for(std::string_view text, const std::optional<std::string>& own_stem,
                     std::string_view id) {
  if (auto title_stem = note_file_stem(text)) return std::move(*title_stem);
  if (own_stem) return *own_stem;
  if (id_can_name_file(id)) return std::string(cut_utf8_bytes(id, kMaxStemBytes));
  return std::string(kUntitled);
}

// `text` with its body's lines ending in CR LF; the front matter keeps its
// LFs, so that its id stays readable.
std::string with_crlf_body(std::string_view text) {
  const std::size_t body = static_cast<std::size_t>(strip_front_matter(text).data() - text.data());
  std::string out(text.substr(0, body));
  out += to_crlf_line_ends(text.substr(body));
  return out;
}

// `text` with LF line ends, as the page edits it.
std::string as_page_text(std::string text) {
  if (text.find('\r') == std::string::npos) return text;
  return to_lf_line_ends(text);
}

// What one look at the note's file found.
struct ReadState {
  std::optional<fs::path> path;
  std::optional<std::string> own_stem;  // the stem it is stored under (".md" exactly)
  std::optional<std::string> disk;      // its text, line ends as the page sees them
  std::optional<FileIdentity> identity; // of the file that text was read from
  bool crlf = false;                    // its lines end in CR LF
};

ReadState read_note_state(const fs::path& notes, std::string_view id) {
  ReadState state;
  std::optional<NoteFile> found = find_and_read_note_file(notes, id);
  if (!found) return state;
  const std::string name = found->path.filename().native();
  if (name.ends_with(".md") && is_valid_utf8(name)) state.own_stem = name.substr(0, name.size() - 3);
  if (found->text) {
    state.crlf = has_crlf_line_ends(strip_front_matter(*found->text));
    state.disk = as_page_text(std::move(*found->text));
  }
  state.identity = found->identity;
  state.path = std::move(found->path);
  return state;
}

// Whether the file read in `state` is still there as it was read.
bool unchanged_since_read(const ReadState& state) {
  if (!state.path || !state.identity) return true;
  auto now = regular_file_identity(*state.path);
  return now && same_file_state(*now, *state.identity);
}

// Moves the regular file `from` to a fresh temporary name beside it; that
// name, or none when it is gone or is no regular file.
std::optional<fs::path> set_aside(const fs::path& from) {
  Result<TempFile> slot = write_temp_file(from, "", Durability::kNoFlush, std::nullopt);
  if (!slot) return std::nullopt;
  if (::rename(from.c_str(), slot->path.c_str()) == 0) return slot->path;
  ::unlink(slot->path.c_str());
  return std::nullopt;
}

// What the file of the read held when it left its name, when that differs
// from what was read (another program wrote it meanwhile); the file itself is
// removed when it is the one that was read, unchanged, or was read now.
std::optional<std::string> take_displaced(const fs::path& displaced, const ReadState& state) {
  auto now = regular_file_identity(displaced);
  if (!now) return std::nullopt;  // not a file the store may remove
  if (state.identity && same_file_state(*now, *state.identity)) {
    ::unlink(displaced.c_str());
    return std::nullopt;
  }
  Result<std::string> late = read_text_file(displaced);
  // Unreadable as a note: removed, as the save removes an unreadable old file.
  ::unlink(displaced.c_str());
  if (!late) return std::nullopt;
  std::string text = as_page_text(std::move(*late));
  if (state.disk && text == *state.disk) return std::nullopt;
  return text;
}

}  // namespace

std::mutex& note_write_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::string> read_sync_base(const fs::path& notes, std::string_view id) {
  auto path = sync_base_file(notes, id);
  if (!path) return std::nullopt;
  Result<std::string> text = read_text_file(*path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

void write_sync_base(const fs::path& notes, std::string_view id, std::string_view text) {
  auto path = sync_base_file(notes, id);
  if (!path) return;
  if (!write_file_atomic(*path, text, Durability::kNoFlush)) {
    // A stale ancestor would make the next save conflict; no copy is better.
    ::unlink(path->c_str());
  }
}

Result<NoteRecord> save_note_content(const fs::path& notes, std::string_view id_argument,
                                     std::string_view incoming) {
  std::string text = as_page_text(ensure_front_matter_id(incoming, id_argument));
  const std::optional<std::string> id = front_matter_id(text);
  if (!id) return error(std::string(kInvalidNoteId));
  std::lock_guard lock(note_write_mutex());

  // Read once, when first needed; a late change read below replaces it.
  std::optional<std::optional<std::string>> base;
  auto ancestor = [&]() -> const std::optional<std::string>& {
    if (!base) {
      base.emplace(read_sync_base(notes, *id));
      if (*base) **base = as_page_text(std::move(**base));
    }
    return *base;
  };
  bool copy_written = false;

  for (int attempt = 0; attempt < kMaxSaveAttempts; ++attempt) {
    ReadState state = read_note_state(notes, *id);

    std::string final_text = text;
    if (state.disk && *state.disk != text) {
      const std::optional<std::string>& common = ancestor();
      if (common && *state.disk != *common) {
        if (auto merged = merge_texts(*common, text, *state.disk)) {
          final_text = std::move(*merged);
        } else {
          if (!copy_written) {
            if (Status s = write_conflict_copy(notes, text, *id); !s) return std::move(s).take_error();
            copy_written = true;
          }
          // The incoming text now lives in the copy: a retry of this same save
          // must merge cleanly instead of writing another copy.
          write_sync_base(notes, *id, text);
          base.emplace(text);
          final_text = *state.disk;
        }
      }
    }
    final_text = ensure_front_matter_id(final_text, *id);

    const std::string stem = stem_for(final_text, state.own_stem, *id);
    const fs::path path = note_path(notes, free_file_stem(notes, stem, state.own_stem.value_or("")));
    std::string bytes = state.crlf ? with_crlf_body(final_text) : final_text;

    record_self_write(path, bytes);
    std::optional<std::int64_t> created;
    if (state.path) created = note_created_ms(*state.path);
    Result<TempFile> temp = write_temp_file(path, bytes, Durability::kFlush, created);
    if (!temp) return std::move(temp).take_error();
    if (!unchanged_since_read(state)) {
      ::unlink(temp->path.c_str());
      continue;  // written meanwhile: read and merge again
    }

    // The file that was read leaves its name for a temporary one, so that
    // whatever another program wrote into it up to now can still be taken in.
    std::optional<fs::path> displaced;
    if (state.path && *state.path == path && state.identity &&
        ::renameat2(AT_FDCWD, temp->path.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
      displaced = temp->path;
    } else {
      if (::rename(temp->path.c_str(), path.c_str()) != 0) {
        Error failure = error(os_error_text(errno));
        ::unlink(temp->path.c_str());
        return failure;
      }
      // The old file of a renamed note; gone already or no longer a note
      // file, it is left alone.
      if (state.path && *state.path != path && regular_file_identity(*state.path)) {
        displaced = set_aside(*state.path);
        if (!displaced && regular_file_identity(*state.path) &&
            ::unlink(state.path->c_str()) != 0) {
          return error(os_error_text(errno));
        }
      }
    }
    remember_note_file(notes, *id, path);

    if (displaced) {
      if (std::optional<std::string> late = take_displaced(*displaced, state)) {
        // Written by another program between the read and the rename: merged
        // into what was just stored, else kept and the incoming text copied.
        const std::string& read = state.disk ? *state.disk : std::string();
        if (auto merged = merge_texts(read, final_text, *late)) {
          text = std::move(*merged);
        } else {
          if (!copy_written) {
            if (Status s = write_conflict_copy(notes, text, *id); !s) return std::move(s).take_error();
            copy_written = true;
          }
          text = std::move(*late);
        }
        base.emplace(final_text);
        continue;
      }
    }

    // Written only once the note is stored, and not flushed: start-up rebuilds
    // every copy, so a copy lost in a crash costs nothing.
    write_sync_base(notes, *id, final_text);
    return note_record_from_text(path, std::move(bytes));
  }

  // The file kept changing: the incoming text goes to a conflict copy and the
  // note keeps what another program wrote.
  if (!copy_written) {
    if (Status s = write_conflict_copy(notes, text, *id); !s) return std::move(s).take_error();
  }
  std::optional<fs::path> current = find_note_file(notes, *id);
  if (!current) return error(os_error_text(ENOENT));
  return read_note_record(*current);
}

}  // namespace solvane
