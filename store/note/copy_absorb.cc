#include "store/note/copy_absorb.h"

#include <unordered_map>
#include <vector>

#include "store/layout/atomic_write.h"
#include "store/layout/checked_change.h"
#include "store/layout/file_identity.h"
#include "store/layout/self_write_registry.h"
#include "store/layout/sync_names.h"
#include "store/note/created_time.h"
#include "store/note/front_matter.h"
#include "store/note/save.h"
#include "store/note/sync_base.h"
#include "store/note/text_merge.h"
#include "store/note/title_stem.h"

namespace solvane {
namespace fs = std::filesystem;

namespace {

// Looks that find one of the files changed before the others give up.
constexpr int kMaxAbsorbAttempts = 8;

struct ReadFile {
  std::string text;
  FileIdentity identity;
};

std::optional<ReadFile> read_file(const fs::path& path) {
  struct stat st;
  Result<std::string> text = read_text_file(path, &st);
  if (!text) return std::nullopt;
  return ReadFile{std::move(*text), file_identity(st)};
}

std::unordered_map<std::string_view, long> line_counts(std::string_view text) {
  std::unordered_map<std::string_view, long> counts;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++counts[line];
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return counts;
}

// Every line `side` holds more often than `ancestor` is in `merged` as often.
bool keeps_own_lines(std::string_view ancestor, std::string_view side, std::string_view merged) {
  const auto base = line_counts(ancestor);
  const auto out = line_counts(merged);
  for (const auto& [line, count] : line_counts(side)) {
    auto in_base = base.find(line);
    const long own = count - (in_base == base.end() ? 0 : in_base->second);
    if (own <= 0) continue;
    auto in_out = out.find(line);
    if (in_out == out.end() || in_out->second < count) return false;
  }
  return true;
}

// Every line that `merged` holds fewer times than `note` or `other` is one
// of `oldest`: a merge may take out what both texts came from, never a line
// one side wrote since (which a younger ancestor of that side's own would).
bool drops_only_old_lines(std::string_view oldest, std::string_view note, std::string_view other,
                          std::string_view merged) {
  const auto old_lines = line_counts(oldest);
  const auto out = line_counts(merged);
  for (std::string_view side : {note, other}) {
    for (const auto& [line, count] : line_counts(side)) {
      auto in_out = out.find(line);
      if (in_out != out.end() && in_out->second >= count) continue;
      if (old_lines.find(line) == old_lines.end()) return false;
    }
  }
  return true;
}

// The note's text with `other` taken in, when no line of either is lost.
// Each of `ancestors` (oldest first) that is neither text is tried in turn:
// an older text both came from merges as the last one does, while a text of
// one side since they parted tends to conflict, so the oldest that merges
// is the one another computer with another history picks too. An ancestor
// equal to one side, or none, cannot tell an old text from a concurrent
// one: then only a side whose every line the other holds gives way.
std::optional<std::string> merged_text(const std::vector<std::string>& ancestors,
                                       const std::string& note, const std::string& other) {
  for (const std::string& ancestor : ancestors) {
    if (ancestor == note || ancestor == other) continue;
    auto merged = merge_texts(ancestor, note, other);
    if (merged && keeps_own_lines(ancestor, note, *merged) &&
        keeps_own_lines(ancestor, other, *merged) &&
        drops_only_old_lines(ancestors.front(), note, other, *merged)) {
      return merged;
    }
  }
  if (lines_within(note, other)) return other;
  return std::nullopt;
}

// Removes `other` (read as `read`) with its removal announced.
CheckedChange remove_other(const fs::path& other, const ReadFile& read) {
  record_self_write(other, read.text);
  return remove_file_if_unchanged(other, read.identity);
}

}  // namespace

bool lines_within(std::string_view part, std::string_view whole) {
  const auto have = line_counts(whole);
  for (const auto& [line, count] : line_counts(part)) {
    auto it = have.find(line);
    if (it == have.end() || it->second < count) return false;
  }
  return true;
}

Result<Absorbed> absorb_note_copy(const fs::path& notes, std::string_view id,
                                  const std::optional<fs::path>& note, const fs::path& other,
                                  const std::optional<std::string>& ancestor) {
  std::optional<fs::path> copy;
  for (int attempt = 0; attempt < kMaxAbsorbAttempts; ++attempt) {
    std::optional<ReadFile> theirs = read_file(other);
    if (!theirs) break;
    if (auto other_id = front_matter_id(theirs->text); other_id && *other_id != id) break;

    std::optional<ReadFile> ours;
    if (note) {
      ours = read_file(*note);
      if (!ours || front_matter_id(ours->text) != id) break;
    }

    // A sync program moved this computer's text aside and has not yet put
    // the other computer's in its place: taken in once that is there.
    if (ours && theirs->text == ours->text &&
        is_sync_conflict_file(other)) {
      break;
    }
    if (ours && lines_within(theirs->text, ours->text)) {
      if (remove_other(other, *theirs) == CheckedChange::kDone) {
        return Absorbed{copy ? AbsorbOutcome::kCopied : AbsorbOutcome::kRemoved, copy};
      }
      continue;
    }

    if (ours) {
      const std::vector<std::string> common =
          ancestor ? std::vector<std::string>{*ancestor} : note_ancestor_history(notes, id);
      if (auto merged = merged_text(common, ours->text, theirs->text)) {
        const std::string text = ensure_front_matter_id(*merged, id);
        // The merged note lives in the file named after its title, so that
        // every computer keeps the same one (a retitle here against an edit
        // of the old name there keeps the new name on both).
        const auto stem = note_file_stem(text);
        const bool into_other = stem && !is_sync_conflict_file(other) &&
                                other.stem().native() == *stem && note->stem().native() != *stem;
        const fs::path& into = into_other ? other : *note;
        const ReadFile& into_read = into_other ? *theirs : *ours;
        const fs::path& drop = into_other ? *note : other;
        const ReadFile& drop_read = into_other ? *ours : *theirs;
        // Not recorded: the page learns of the merged text from the watcher.
        Result<CheckedChange> replaced =
            replace_file_if_unchanged(into, text, into_read.identity, note_created_ms(into));
        if (!replaced) return std::move(replaced).take_error();
        if (*replaced != CheckedChange::kDone) continue;
        if (remove_other(drop, drop_read) == CheckedChange::kDone) {
          return Absorbed{AbsorbOutcome::kMerged, copy, into};
        }
        continue;  // changed since: merged again into the merged note
      }
    }

    // Kept beside the note.
    Result<fs::path> written =
        write_conflict_copy(notes, theirs->text, id, conflict_stamp(other.filename().native()));
    if (!written) return std::move(written).take_error();
    copy = std::move(*written);
    if (remove_other(other, *theirs) == CheckedChange::kDone) {
      return Absorbed{AbsorbOutcome::kCopied, copy};
    }
  }
  return Absorbed{copy ? AbsorbOutcome::kCopied : AbsorbOutcome::kLeft, copy};
}

}  // namespace solvane
