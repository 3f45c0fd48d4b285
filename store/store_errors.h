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

// Versions.
inline constexpr std::string_view kSaveVersionFailed = "Could not save note version: {}";
inline constexpr std::string_view kReadVersionsFailed = "Could not read note versions: {}";
inline constexpr std::string_view kReadVersionFailed = "Could not read note version: {}";
inline constexpr std::string_view kReadVersionContentFailed = "Could not read version content: {}";
inline constexpr std::string_view kSaveBeforeRestoreFailed =
    "Could not save current note before restore: {}";
inline constexpr std::string_view kRestoreVersionFailed = "Could not restore note version: {}";

// Start-up and reconcile.
inline constexpr std::string_view kCreateStarterNotesFailed = "Could not create starter notes: {}";
inline constexpr std::string_view kPurgeDeletedFailed =
    "Could not clean up expired deleted notes: {}";
inline constexpr std::string_view kReconcileFailed = "Could not reconcile notes: {}";

// Archive and Recently Deleted.
inline constexpr std::string_view kCreateArchivedFolderFailed = "Could not create archived folder: {}";
inline constexpr std::string_view kMoveToArchiveFailed = "Could not move note to archive: {}";
inline constexpr std::string_view kReadArchivedNoteFailed = "Could not read archived note: {}";
inline constexpr std::string_view kCreateDeletedFolderFailed =
    "Could not create recently deleted folder: {}";
inline constexpr std::string_view kMoveToDeletedFailed = "Could not move note to recently deleted: {}";
inline constexpr std::string_view kReadDeletedNoteAfterMoveFailed =
    "Could not read recently deleted note: {}";
inline constexpr std::string_view kArchivedNoteNotFound = "Archived note could not be found";
inline constexpr std::string_view kRestoreArchivedFailed = "Could not restore archived note: {}";
inline constexpr std::string_view kReadRestoredNoteFailed = "Could not read restored note: {}";
inline constexpr std::string_view kDeletedNoteNotFound = "Deleted note could not be found";
inline constexpr std::string_view kReadDeletedNoteFailed = "Could not read deleted note: {}";
inline constexpr std::string_view kRestoreDeletedFailed = "Could not restore deleted note: {}";
inline constexpr std::string_view kPermanentDeleteFailed = "Could not permanently delete note: {}";

// Tag customization and reveal.
inline constexpr std::string_view kReadTagCustomizationFailed =
    "Could not read tag customization: {}";
inline constexpr std::string_view kCreateMetaFolderFailed = "Could not create metadata folder: {}";
inline constexpr std::string_view kWriteTagCustomizationFailed =
    "Could not write tag customization: {}";
inline constexpr std::string_view kNoteFileNotFound = "Note file could not be found";
inline constexpr std::string_view kOpenFileManagerFailed = "Could not open the file manager: {}";
inline constexpr std::string_view kRevealFailed = "The file manager could not reveal the note file";

// "{}" in `phrase` replaced by `cause`; a phrase without "{}" is returned as is.
std::string error_text(std::string_view phrase, std::string_view cause = {});

// error(error_text(phrase, cause)).
Error command_error(std::string_view phrase, std::string_view cause = {});

// The text of an errno value (strerror), as the store carries OS failures.
std::string os_error_text(int errno_value);

}  // namespace solvane
