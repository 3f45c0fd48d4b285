// Every error text of the store, in one place.
//
// Texts ending in "{}" take the operating system's error text (or the inner
// error of the step that failed) through error_text(); the others are answered
// as they are. Functions below the commands return the OS text unchanged; only
// a command puts one of these phrases in front.
#pragma once

#include <string>
#include <string_view>

#include "store/result.h"

namespace solvane {

// Notes folder and records.
inline constexpr std::string_view kNoHomeFolder = "Could not find a home directory for this user";
inline constexpr std::string_view kInvalidNoteId = "Invalid note id";
inline constexpr std::string_view kInvalidVersionId = "Invalid version id";
inline constexpr std::string_view kNoteNotFound = "Note not found";
inline constexpr std::string_view kReadNoteFailed = "Could not read note: {}";
inline constexpr std::string_view kReadNotesFolderFailed = "Could not read notes folder: {}";
inline constexpr std::string_view kReadArchivedNotesFailed = "Could not read archived notes: {}";
inline constexpr std::string_view kReadDeletedNotesFailed =
    "Could not read recently deleted notes: {}";

// Saving.
inline constexpr std::string_view kCreateNotesFolderFailed = "Could not create notes folder: {}";
inline constexpr std::string_view kWriteNoteFileFailed = "Could not write note file: {}";

// "{}" in `phrase` replaced by `cause`; a phrase without "{}" is returned as is.
std::string error_text(std::string_view phrase, std::string_view cause = {});

// error(error_text(phrase, cause)).
Error command_error(std::string_view phrase, std::string_view cause = {});

// The text of an errno value (strerror), as the store carries OS failures.
std::string os_error_text(int errno_value);

}  // namespace solvane
