// The name of a note's versions folder, one per id: two ids never share one.
//
// An id that is a file stem as it stands names its folder itself (the form
// earlier versions of the store wrote). Any other id (one with "/" or ":",
// over 120 characters, with a leading dot...) gets "." and the SHA-256 of
// the id in hex: no id that names its folder itself begins with a dot.
// Versions such ids saved under their cut-down stem are still read from
// there, but only those whose own front-matter id is the note's.
// Thread-safe: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace solvane {

// The versions folder key of `id`; none when the id gives no file stem at
// all (the commands answer "Invalid note id").
std::optional<std::string> version_key(std::string_view id);

// The folder an earlier store used for `id` when that differs from
// version_key: sanitize_file_stem of the id.
std::optional<std::string> legacy_version_key(std::string_view id);

// Whether the version text `text`, found in the folder `key`, is the note
// `id`'s: not when its front matter names another id whose earlier, lossy
// key is `key` (that id's version, left there by the earlier store).
bool version_belongs_to(std::string_view text, std::string_view id, std::string_view key);

}  // namespace solvane
