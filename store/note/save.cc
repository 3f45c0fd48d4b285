#include "store/note/save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "store/layout/atomic_write.h"
#include "store/layout/checked_change.h"
#include "store/layout/checked_change.h"
#include "store/layout/file_descriptor.h"
#include "store/layout/file_identity.h"
#include "store/layout/file_stem.h"
#include "store/layout/notes_layout.h"
#include "store/layout/open_writers.h"
#include "store/layout/self_write_registry.h"
#include "store/layout/sync_names.h"
#include "store/note/copy_absorb.h"
#include "store/note/created_time.h"
#include "store/note/front_matter.h"
#include "store/note/line_ends.h"
#include "store/note/note_record.h"
#include "store/note/note_text.h"
#include "store/note/save_lock.h"
#include "store/note/sync_base.h"
#include "store/note/text_merge.h"
#include "store/note/title_stem.h"
#include "store/store_errors.h"
#include "store/unicode_text.h"
#include "store/clock.h"
#include "store/uuid.h"

namespace solvane {

namespace fs = std::filesystem;

namespace {

// Saves that find the note's file changed under them read and merge again at
// most this many times; then the incoming text goes to a conflict copy.
constexpr int kMaxSaveAttempts = 8;
// Appends taken into the new file before it takes the note's name.
constexpr int kMaxCatchUps = 16;
// How long a save waits for programs that opened the note's old file before
// it left its name to finish writing into it.
constexpr std::chrono::milliseconds kLateWriterWait{250};

fs::path note_path(const fs::path& notes, const std::string& stem) {
  return notes / (stem + ".md");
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

// The note's file among the files that carry its id: the one named after
// the title it is saved with, else the newest that is no sync program's
// conflict file (else the newest).
fs::path pick_note_file(const std::vector<fs::path>& files, const std::optional<fs::path>& titled) {
  if (titled && std::find(files.begin(), files.end(), *titled) != files.end()) return *titled;
  // A plain name first, then the later modification; each file is looked
  // at once.
  struct Rank {
    bool plain;
    std::optional<FileIdentity> state;
  };
  auto rank = [](const fs::path& file) {
    return Rank{sync_file_kind(file.filename().native()) == SyncFileKind::kOther,
                regular_file_identity(file)};
  };
  auto better = [](const Rank& a, const Rank& b) {
    if (a.plain != b.plain) return a.plain;
    if (!a.state || !b.state) return a.state.has_value();
    const timespec& x = a.state->modified;
    const timespec& y = b.state->modified;
    return x.tv_sec != y.tv_sec ? x.tv_sec > y.tv_sec : x.tv_nsec > y.tv_nsec;
  };
  const fs::path* best = &files.front();
  Rank best_rank = rank(*best);
  for (const fs::path& file : files) {
    if (&file == best) continue;
    Rank r = rank(file);
    if (better(r, best_rank)) {
      best = &file;
      best_rank = std::move(r);
    }
  }
  return *best;
}

// Takes `other`, a second file that carries the note's id, into the note's
// file `note`. One holding the note's ancestor is what a save that stopped
// between writing the new name and removing the old one left: removed while
// it is as read. Anything else goes through absorb_note_copy, which keeps
// every line of it.
void settle_second_file(const fs::path& notes, std::string_view id, const fs::path& note,
                        const fs::path& other, const NoteAncestor& ancestor) {
  struct stat st;
  Result<std::string> text = read_text_file(other, &st);
  if (!text) return;  // gone, or not readable as a note: left alone
  const bool known = ancestor.kind == NoteAncestor::Kind::kKnown;
  if (known && as_page_text(*text) == ancestor.text) {
    record_self_write(other, *text);
    remove_file_if_unchanged(other, file_identity(st));
    return;
  }
  // A failure leaves the file where it is; the save goes on.
  (void)absorb_note_copy(notes, id, note, other,
                         known ? std::optional<std::string>(ancestor.text) : std::nullopt);
}

// Reads the note's file; when two or more files carry its id they are
// settled first (settle_second_file), so that the note has one file.
// `title_stem` is the stem the incoming text's title gives.
ReadState read_note_state(const fs::path& notes, std::string_view id,
                          const std::optional<std::string>& title_stem,
                          const std::function<const NoteAncestor&()>& ancestor) {
  ReadState state;
  std::optional<NoteFile> found = find_and_read_note_file(notes, id);
  if (!found) return state;
  std::vector<fs::path> files = {found->path};
  files.insert(files.end(), found->also.begin(), found->also.end());
  std::optional<fs::path> titled;
  if (title_stem) {
    titled = note_path(notes, *title_stem);
    if (std::find(files.begin(), files.end(), *titled) == files.end() &&
        note_file_carries_id(*titled, id)) {
      files.push_back(*titled);
    }
  }
  if (files.size() > 1) {
    const fs::path note = pick_note_file(files, titled);
    for (const fs::path& other : files) {
      if (other != note) settle_second_file(notes, id, note, other, ancestor());
    }
    remember_note_file(notes, id, note);
    found = find_and_read_note_file(notes, id);
    if (!found) return state;
  }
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

// What another program wrote into the note's file between the save's read
// and the moment the file left its name.
struct LateChange {
  std::string appended;              // text added at the end of what was read
  std::optional<std::string> whole;  // the file's text when it changed otherwise
  off_t size = 0;                    // the bytes of the file that were taken in
};

// Looks at the file of the read, now at `displaced`, and removes it (it is
// the store's to remove: the note's old file, or the file it was read from).
// None when it is as it was read (or cannot be read as a note).
std::optional<LateChange> take_displaced(const fs::path& displaced, const ReadState& state) {
  auto now = regular_file_identity(displaced);
  if (!now) return std::nullopt;  // not a file the store may remove
  if (state.identity && same_file_state(*now, *state.identity)) {
    ::unlink(displaced.c_str());
    return std::nullopt;
  }
  struct stat st;
  Result<std::string> late = read_text_file(displaced, &st);
  // Unreadable as a note: removed, as the save removes an unreadable old file.
  ::unlink(displaced.c_str());
  if (!late) return std::nullopt;
  std::string text = as_page_text(std::move(*late));
  const std::string read = state.disk.value_or("");
  if (text == read) return std::nullopt;
  if (state.identity && now->inode == state.identity->inode && text.starts_with(read)) {
    return LateChange{text.substr(read.size()), std::nullopt, st.st_size};
  }
  return LateChange{"", std::move(text), st.st_size};
}

// What was written into the open file `fd` past `from` (a program that
// opened it before it left its name may still write); empty for nothing.
std::string written_past(int fd, off_t from) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size <= from) return "";
  std::string extra(static_cast<std::size_t>(st.st_size - from), '\0');
  const ssize_t n = ::pread(fd, extra.data(), extra.size(), from);
  if (n <= 0) return "";
  extra.resize(static_cast<std::size_t>(n));
  if (!is_valid_utf8(extra)) return "";
  return extra;
}

// The text added at the end of the file of the read since it was read, when
// that is all that changed (the read state then takes it in); none when the
// file changed otherwise or cannot be read.
std::optional<std::string> appended_since_read(ReadState& state) {
  struct stat st;
  Result<std::string> now = read_text_file(*state.path, &st);
  if (!now) return std::nullopt;
  std::string text = as_page_text(std::move(*now));
  const std::string read = state.disk.value_or("");
  if (st.st_ino != state.identity->inode || !text.starts_with(read)) return std::nullopt;
  std::string tail = text.substr(read.size());
  state.disk = std::move(text);
  state.identity = file_identity(st);
  return tail;
}

// Appends `text` to the note file at `path` (whichever file holds the name
// now); the errno of the failure, 0 on success.
int append_to_note(const fs::path& path, std::string_view text) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  while (!text.empty()) {
    const ssize_t n = ::write(fd.get(), text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd.get()) != 0) return errno;
  return fd.close();
}

}  // namespace

std::mutex& note_write_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::string conflict_copy_id(std::string_view note, std::string_view text) {
  std::string name = "conflict\n";
  name += note;
  name += '\n';
  name += text;
  return uuid_v5(name);
}

ConflictStamp this_computer_now() {
  ConflictStamp here;
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) here.from = host;
  const std::time_t now = static_cast<std::time_t>(now_ms() / 1000);
  std::tm local{};
  char at[32] = {};
  if (::localtime_r(&now, &local) && std::strftime(at, sizeof at, "%Y-%m-%dT%H:%M:%S", &local)) {
    here.at = at;
  }
  return here;
}

Result<fs::path> write_conflict_copy(const fs::path& notes, std::string_view text,
                                     std::string_view id, const std::optional<ConflictStamp>& origin) {
  // A copy of a copy names the note the first copy came from.
  std::string target(id);
  if (auto note = find_note_file(notes, id)) {
    if (Result<std::string> note_text = read_text_file(*note)) {
      auto of = front_matter_value(*note_text, "conflict_of:");
      if (of && *of != id && find_note_file(notes, *of)) target = *of;
    }
  }
  std::string without_ids(text);
  if (auto fm = split_front_matter(text)) {
    without_ids = "---\n" +
                  drop_key_lines(fm->inner, {"id:", "conflict_of:", "conflict_from:", "conflict_at:"});
    without_ids += fm->rest;
  }
  const std::string copy_id = conflict_copy_id(target, text);
  if (auto existing = find_note_file(notes, copy_id)) return *existing;

  std::string lines = "id: " + copy_id + "\nconflict_of: " + target;
  if (origin && !origin->from.empty()) lines += "\nconflict_from: " + origin->from;
  if (origin && !origin->at.empty()) lines += "\nconflict_at: " + origin->at;
  const std::string copy = prepend_front_matter_lines(without_ids, lines);

  std::string stem = note_file_stem(copy).value_or(std::string(kUntitled));
  stem += kConflictSuffix;
  stem += ' ';
  stem += copy_id.substr(0, 8);
  fs::path path = note_path(notes, free_file_stem(notes, stem, ""));
  record_self_write(path, copy);
  Result<TempFile> temp = write_temp_file(path, copy, Durability::kFlush, std::nullopt);
  if (!temp) return std::move(temp).take_error();
  // As private as the note it came from.
  if (std::optional<fs::path> note = find_note_file(notes, id)) keep_file_attributes(*note, temp->path);
  if (::rename(temp->path.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp->path.c_str());
    return error(os_error_text(e));
  }
  remember_note_file(notes, copy_id, path);
  write_sync_base(notes, copy_id, copy);
  return path;
}

Result<NoteRecord> save_note_content(const fs::path& notes, std::string_view id_argument,
                                     std::string_view incoming) {
  std::string text = as_page_text(ensure_front_matter_id(incoming, id_argument));
  const std::optional<std::string> id = front_matter_id(text);
  if (!id) return error(std::string(kInvalidNoteId));
  std::lock_guard lock(note_write_mutex());
  FolderSaveLock folder_lock(notes);

  // Read once, when first needed; a late change read below replaces it.
  std::optional<NoteAncestor> base;
  auto known_base = [](std::string known) {
    return NoteAncestor{NoteAncestor::Kind::kKnown, std::move(known)};
  };
  auto ancestor = [&]() -> const NoteAncestor& {
    if (!base) {
      base.emplace(note_ancestor(notes, *id));
      base->text = as_page_text(std::move(base->text));
    }
    return *base;
  };
  // The text last kept in a conflict copy: a retry of this same save must
  // merge cleanly instead of writing another copy of it.
  std::optional<std::string> copied;
  auto copy_once = [&](const std::string& kept) -> Status {
    if (copied == kept) return {};
    if (auto copy = write_conflict_copy(notes, kept, *id, this_computer_now()); !copy) return std::move(copy).take_error();
    copied = kept;
    return {};
  };
  // The text holds another program's change that no write has stored yet.
  bool late_unstored = false;
  const std::optional<std::string> title_stem = note_file_stem(text);

  for (int attempt = 0; attempt < kMaxSaveAttempts; ++attempt) {
    ReadState state = read_note_state(notes, *id, title_stem, ancestor);

    std::string final_text = text;
    if (state.disk && *state.disk != text) {
      const NoteAncestor& common = ancestor();
      // A copy changed outside this process is no ancestor of the incoming
      // text when the disk text is that copy: the disk text may hold a change
      // the incoming text lacks, so it gives way only when the incoming text
      // holds every line of it. Otherwise the copy serves as the ancestor.
      const bool foreign = common.kind == NoteAncestor::Kind::kForeign;
      const bool changed_outside =
          common.kind != NoteAncestor::Kind::kNone &&
          (*state.disk != common.text || (foreign && !lines_within(*state.disk, text)));
      if (changed_outside) {
        std::optional<std::string> merged;
        if (*state.disk != common.text) merged = merge_texts(common.text, text, *state.disk);
        if (merged) {
          final_text = std::move(*merged);
        } else {
          if (Status s = copy_once(text); !s) return std::move(s).take_error();
          // The incoming text now lives in the copy: a retry of this same save
          // must merge cleanly instead of writing another copy.
          keep_note_ancestor(notes, *id, text);
          base.emplace(known_base(text));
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
    if (state.path) keep_file_attributes(*state.path, temp->path);

    // Lines another program appended while the new file was written go into
    // it before it takes the name; any other change means read and merge
    // again.
    bool reread = false;
    for (int round = 0; state.path && state.identity && round < kMaxCatchUps; ++round) {
      auto now = regular_file_identity(*state.path);
      if (now && same_file_state(*now, *state.identity)) break;
      std::optional<std::string> tail = appended_since_read(state);
      if (!tail) {
        reread = true;
        break;
      }
      const std::string tail_bytes = state.crlf ? to_crlf_line_ends(*tail) : *tail;
      if (int e = append_to_note(temp->path, tail_bytes)) {
        ::unlink(temp->path.c_str());
        return error(os_error_text(e));
      }
      final_text += *tail;
      bytes += tail_bytes;
      record_self_write(path, bytes);
    }
    if (reread) {
      ::unlink(temp->path.c_str());
      continue;
    }

    // The file that was read leaves its name for a temporary one, so that
    // whatever another program wrote into it up to now can still be taken in.
    std::optional<fs::path> displaced;
    if (state.path && *state.path == path && state.identity &&
        ::renameat2(AT_FDCWD, temp->path.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
      displaced = temp->path;
    } else {
      // A name that was free when it was chosen is taken only while it still
      // is: a file another program put there since is read on the next look.
      const bool own_name = state.path && *state.path == path;
      int moved = own_name ? ::rename(temp->path.c_str(), path.c_str())
                           : ::renameat2(AT_FDCWD, temp->path.c_str(), AT_FDCWD, path.c_str(),
                                         RENAME_NOREPLACE);
      // A file system without the check: as before it.
      if (moved != 0 && errno == EINVAL) moved = ::rename(temp->path.c_str(), path.c_str());
      if (moved != 0) {
        const int e = errno;
        ::unlink(temp->path.c_str());
        if (e == EEXIST) continue;
        return error(os_error_text(e));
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
    late_unstored = false;

    // Kept open to the end, for what a program that had it open still writes.
    FileDescriptor kept(displaced ? ::open(displaced->c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1);
    std::optional<LateChange> late;
    if (displaced) {
      wait_for_open_writers(kept.get(), kLateWriterWait);
      late = take_displaced(*displaced, state);
    }
    off_t kept_size = late ? late->size : (state.identity ? state.identity->size : 0);
    if (late && late->whole) {
      // Rewritten by another program meanwhile: merged into what was just
      // stored, else kept and the incoming text copied; then written again.
      const std::string read = state.disk.value_or("");
      if (auto merged = merge_texts(read, final_text, *late->whole)) {
        text = std::move(*merged);
      } else {
        if (Status s = copy_once(text); !s) return std::move(s).take_error();
        text = std::move(*late->whole);
      }
      base.emplace(known_base(final_text));
      late_unstored = true;
      continue;
    }
    if (late && !late->appended.empty()) {
      // Appended meanwhile: the same lines go at the end of the new file.
      const std::string tail = state.crlf ? to_crlf_line_ends(late->appended) : late->appended;
      if (int e = append_to_note(path, tail)) return error(os_error_text(e));
      final_text += late->appended;
      bytes += tail;
    }

    // Written only once the note is stored, and not flushed: start-up rebuilds
    // every copy, so a copy lost in a crash costs nothing.
    keep_note_ancestor(notes, *id, final_text);
    if (std::string extra = written_past(kept.get(), kept_size); !extra.empty()) {
      if (int e = append_to_note(path, extra)) return error(os_error_text(e));
      final_text += as_page_text(extra);
      bytes += extra;
      keep_note_ancestor(notes, *id, final_text);
    }
    return note_record_from_text(path, std::move(bytes));
  }

  // The file kept changing: the incoming text goes to a conflict copy, and so
  // does a late change not yet stored; the note keeps what is on disk.
  if (!copied || late_unstored) {
    if (Status s = copy_once(text); !s) return std::move(s).take_error();
  }
  std::optional<fs::path> current = find_note_file(notes, *id);
  if (!current) return error(os_error_text(ENOENT));
  return read_note_record(*current);
}

}  // namespace solvane
