#include "store/note/text_merge.h"

#include <git2.h>

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "store/unicode_text.h"

namespace solvane {

namespace {

// Long enough that no note line is taken for a marker (checked below).
constexpr unsigned short kMarkerSize = 40;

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

std::string marker(char c) { return std::string(kMarkerSize, c); }

// The lines of `text`, each with its LF (the last one may have none).
std::vector<std::string_view> lines_with_ends(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return lines;
}

bool has_marker_line(std::string_view text) {
  for (std::string_view line : lines_with_ends(text)) {
    for (char c : {'<', '|', '=', '>'}) {
      if (line.starts_with(marker(c))) return true;
    }
  }
  return false;
}

// The merge with conflicts written out in diff3 form; none when it fails.
// `clean` tells whether it needed no conflict hunk.
std::optional<std::string> run_merge(std::string_view ancestor, std::string_view ours,
                                     std::string_view theirs, bool diff3, bool& clean) {
  init_git_once();
  git_merge_file_input base = merge_input(ancestor);
  git_merge_file_input mine = merge_input(ours);
  git_merge_file_input other = merge_input(theirs);
  git_merge_file_options options = GIT_MERGE_FILE_OPTIONS_INIT;
  if (diff3) {
    options.flags = GIT_MERGE_FILE_STYLE_DIFF3;
    options.marker_size = kMarkerSize;
  }
  git_merge_file_result result{};
  if (git_merge_file(&result, &base, &mine, &other, &options) != 0) return std::nullopt;
  clean = result.automergeable != 0;
  std::optional<std::string> merged;
  if (result.ptr != nullptr) merged.emplace(result.ptr, result.len);
  git_merge_file_result_free(&result);
  return merged;
}

// Both sides' insertions at one place: the lines both begin with, theirs'
// own lines, ours' own lines, then the lines both end with; what both
// inserted alike comes once.
std::string join_insertions(const std::vector<std::string_view>& ours,
                            const std::vector<std::string_view>& theirs) {
  const std::size_t shorter = std::min(ours.size(), theirs.size());
  std::size_t head = 0;
  while (head < shorter && ours[head] == theirs[head]) ++head;
  std::size_t tail = 0;
  while (tail < shorter - head &&
         ours[ours.size() - 1 - tail] == theirs[theirs.size() - 1 - tail]) {
    ++tail;
  }
  std::string out;
  for (std::size_t i = 0; i < head; ++i) out += ours[i];
  for (std::size_t i = head; i < theirs.size() - tail; ++i) out += theirs[i];
  for (std::size_t i = head; i < ours.size() - tail; ++i) out += ours[i];
  for (std::size_t i = ours.size() - tail; i < ours.size(); ++i) out += ours[i];
  return out;
}

// Resolves a diff3 merge whose every conflict hunk has an empty ancestor
// side: the hunk becomes both sides' insertions (join_insertions). None when
// a hunk changed ancestor lines.
std::optional<std::string> resolve_insertions(std::string_view conflicted) {
  enum class Part { kShared, kOurs, kAncestor, kTheirs };
  Part part = Part::kShared;
  std::string out;
  std::vector<std::string_view> ours;
  std::vector<std::string_view> theirs;
  for (std::string_view line : lines_with_ends(conflicted)) {
    // Marker lines carry a label after the marker; no input line begins
    // with a marker (checked before the merge).
    auto is_marker = [&](char c) { return line.starts_with(marker(c)); };
    if (part == Part::kShared && is_marker('<')) {
      part = Part::kOurs;
      ours.clear();
      theirs.clear();
    } else if (part == Part::kOurs && is_marker('|')) {
      part = Part::kAncestor;
    } else if (part == Part::kAncestor && is_marker('=')) {
      part = Part::kTheirs;
    } else if (part == Part::kTheirs && is_marker('>')) {
      out += join_insertions(ours, theirs);
      part = Part::kShared;
    } else if (part == Part::kAncestor) {
      return std::nullopt;  // an ancestor line changed on both sides
    } else if (part == Part::kOurs) {
      ours.push_back(line);
    } else if (part == Part::kTheirs) {
      theirs.push_back(line);
    } else {
      out += line;
    }
  }
  if (part != Part::kShared) return std::nullopt;
  return out;
}

bool ends_in_line_feed(std::string_view text) { return text.empty() || text.ends_with('\n'); }

// A character that none of `texts` holds (a private-use one).
std::string absent_character(std::initializer_list<std::string_view> texts) {
  for (char32_t cp = 0xE000;; ++cp) {
    std::string candidate;
    append_utf8(candidate, cp);
    if (std::none_of(texts.begin(), texts.end(), [&](std::string_view t) {
          return t.find(candidate) != std::string_view::npos;
        })) {
      return candidate;
    }
  }
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  for (std::size_t pos = 0;;) {
    const std::size_t at = text.find(from, pos);
    out += text.substr(pos, at - pos);
    if (at == std::string_view::npos) return out;
    out += to;
    pos = at + from.size();
  }
}

std::optional<std::string> merge_lines(std::string_view ancestor, std::string_view ours,
                                       std::string_view theirs) {
  bool clean = false;
  std::optional<std::string> merged = run_merge(ancestor, ours, theirs, false, clean);
  if (merged && clean) return merged;
  if (has_marker_line(ancestor) || has_marker_line(ours) || has_marker_line(theirs)) {
    return std::nullopt;
  }
  // A last line without LF that both sides extend is an insertion after it,
  // not a change of it: the merge sees it so when every text ends in a LF.
  const bool add_line_feed =
      !ends_in_line_feed(ancestor) || !ends_in_line_feed(ours) || !ends_in_line_feed(theirs);
  auto with_line_feed = [&](std::string_view text) {
    std::string t(text);
    if (add_line_feed && !ends_in_line_feed(t)) t += '\n';
    return t;
  };
  merged = run_merge(with_line_feed(ancestor), with_line_feed(ours), with_line_feed(theirs), true,
                     clean);
  if (!merged) return std::nullopt;
  std::optional<std::string> resolved = clean ? merged : resolve_insertions(*merged);
  // The added LF goes again when both sides ended without one.
  if (resolved && add_line_feed && !ends_in_line_feed(ours) && !ends_in_line_feed(theirs) &&
      resolved->ends_with('\n')) {
    resolved->pop_back();
  }
  return resolved;
}

}  // namespace

std::optional<std::string> merge_texts(std::string_view ancestor, std::string_view ours,
                                       std::string_view theirs) {
  const std::string_view nul("\0", 1);
  auto has_nul = [&](std::string_view t) { return t.find(nul) != std::string_view::npos; };
  if (!has_nul(ancestor) && !has_nul(ours) && !has_nul(theirs)) {
    return merge_lines(ancestor, ours, theirs);
  }
  // libgit2 takes a text with a NUL for binary and never merges it: during
  // the merge a character that no text holds stands in for the NUL.
  const std::string stand_in = absent_character({ancestor, ours, theirs});
  std::optional<std::string> merged =
      merge_lines(replace_all(ancestor, nul, stand_in), replace_all(ours, nul, stand_in),
                  replace_all(theirs, nul, stand_in));
  if (!merged) return std::nullopt;
  return replace_all(*merged, stand_in, nul);
}

}  // namespace solvane
