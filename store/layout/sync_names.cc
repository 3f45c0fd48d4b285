#include "store/layout/sync_names.h"

#include <sys/stat.h>

#include <cctype>

namespace solvane {

namespace {

bool digits(std::string_view text, std::size_t count) {
  if (text.size() != count) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool alnum_run(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// "<8 digits>-<6 digits>", then "-<device>" or nothing.
bool sync_conflict_stamp(std::string_view stamp) {
  if (stamp.size() < 15 || !digits(stamp.substr(0, 8), 8) || stamp[8] != '-' ||
      !digits(stamp.substr(9, 6), 6)) {
    return false;
  }
  stamp.remove_prefix(15);
  return stamp.empty() || (stamp[0] == '-' && alnum_run(stamp.substr(1)));
}

// The stem of the conflicted file for a conflict file's stem; none when the
// stem carries no conflict mark.
std::optional<std::string_view> conflicted_stem(std::string_view stem) {
  // "<stem>.sync-conflict-<stamp>"
  constexpr std::string_view kSyncConflict = ".sync-conflict-";
  if (std::size_t at = stem.rfind(kSyncConflict);
      at != std::string_view::npos && at > 0 &&
      sync_conflict_stamp(stem.substr(at + kSyncConflict.size()))) {
    return stem.substr(0, at);
  }
  // "<stem> (... conflicted copy ...)" and "<stem>(Conflict_...)"
  if (stem.ends_with(')')) {
    std::size_t open = stem.rfind('(');
    if (open != std::string_view::npos && open > 0) {
      std::string_view inside = stem.substr(open + 1, stem.size() - open - 2);
      if (inside.find("conflicted copy") != std::string_view::npos && stem[open - 1] == ' ' &&
          open > 1) {
        return stem.substr(0, open - 1);
      }
      if (inside.starts_with("Conflict_")) return stem.substr(0, open);
    }
  }
  // "<stem>_conflict-<8 digits>-<6 digits>"
  constexpr std::string_view kConflictDash = "_conflict-";
  if (std::size_t at = stem.rfind(kConflictDash);
      at != std::string_view::npos && at > 0 &&
      stem.size() - at - kConflictDash.size() == 15 &&
      sync_conflict_stamp(stem.substr(at + kConflictDash.size()))) {
    return stem.substr(0, at);
  }
  // "<stem>.Conflict" and "<stem>.Conflict<n>"
  constexpr std::string_view kDotConflict = ".Conflict";
  if (std::size_t at = stem.rfind(kDotConflict); at != std::string_view::npos && at > 0) {
    std::string_view number = stem.substr(at + kDotConflict.size());
    if (number.empty() || digits(number, number.size())) return stem.substr(0, at);
  }
  return std::nullopt;
}

// "20240101-120000..." as "2024-01-01T12:00:00".
std::string stamp_time(std::string_view stamp) {
  std::string at;
  at += stamp.substr(0, 4);
  at += '-';
  at += stamp.substr(4, 2);
  at += '-';
  at += stamp.substr(6, 2);
  at += 'T';
  at += stamp.substr(9, 2);
  at += ':';
  at += stamp.substr(11, 2);
  at += ':';
  at += stamp.substr(13, 2);
  return at;
}

}  // namespace

std::optional<ConflictStamp> conflict_stamp(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view stem = name.substr(0, dot);
  for (std::string_view mark : {std::string_view(".sync-conflict-"), std::string_view("_conflict-")}) {
    const std::size_t at = stem.rfind(mark);
    if (at == std::string_view::npos || at == 0) continue;
    const std::string_view stamp = stem.substr(at + mark.size());
    if (!sync_conflict_stamp(stamp)) continue;
    // The store's reading of the name must agree.
    if (!conflicted_file_name(name)) return std::nullopt;
    ConflictStamp out{std::string(stamp.size() > 16 ? stamp.substr(16) : std::string_view()),
                      stamp_time(stamp)};
    return out;
  }
  return std::nullopt;
}

SyncFileKind sync_file_kind(std::string_view name) {
  if (name.ends_with(".tmp") && (name.starts_with(".syncthing.") || name.starts_with("~syncthing~"))) {
    return SyncFileKind::kTemporary;
  }
  return conflicted_file_name(name) ? SyncFileKind::kConflict : SyncFileKind::kOther;
}

std::optional<std::string> conflicted_file_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  auto stem = conflicted_stem(name.substr(0, dot));
  if (!stem) return std::nullopt;
  return std::string(*stem) + std::string(name.substr(dot));
}

bool is_sync_conflict_file(const std::filesystem::path& path) {
  const std::optional<std::string> base = conflicted_file_name(path.filename().native());
  if (!base) return false;
  struct stat st;
  return ::lstat((path.parent_path() / *base).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace solvane
