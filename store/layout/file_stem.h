// File stems: how a title or an id becomes a file or folder name (a note's
// title gives its stem through note_file_stem, store/note/title_stem.h).
// Thread-safe: free functions; free_file_stem reads the folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace solvane {

// A stem keeps at most this many code points ...
inline constexpr std::size_t kMaxStemCodePoints = 120;
// ... and at most this many bytes of UTF-8 (cut at a code-point boundary), so
// that "<stem> (conflict) 99.md" and its temporary name fit a 255-byte name.
inline constexpr std::size_t kMaxStemBytes = 200;

// The longest file name most Linux file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// `text` cut to at most `limit` bytes, at a UTF-8 code-point boundary.
std::string_view cut_utf8_bytes(std::string_view text, std::size_t limit);

// `text` without control characters (U+0000-U+001F, U+007F-U+009F), the double
// quote and * / : < > ? \ |. Invalid UTF-8 sequences are dropped.
std::string filter_file_name_chars(std::string_view text);

// filter_file_name_chars, white-space runs collapsed to one space and trimmed,
// every "." and " " removed from both ends, then cut to kMaxStemCodePoints code
// points and kMaxStemBytes bytes (the cut comes last, so the result may end in
// a space or a dot). None when nothing is left.
std::optional<std::string> sanitize_file_stem(std::string_view text);

// The first of `wanted`, "wanted 2", "wanted 3", ... that either equals
// `current` byte for byte (the note's own stem; empty when it has none) or has
// no entry "<candidate>.md" in `folder`.
std::string free_file_stem(const std::filesystem::path& folder, std::string_view wanted,
                           std::string_view current);

}  // namespace solvane
