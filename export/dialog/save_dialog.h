// The save dialog as the export command sees it: a short-lived program that
// shows a file chooser and answers on its standard output.
//
// The program is SOLVANE_SAVE_DIALOG when that variable is set and not empty,
// else solvane-save-dialog beside the running executable. It is started as
// `program DEFAULT-NAME` and answers "path|filter-index" (filter index 1 PDF,
// 2 text, 3 Word document); a cancelled dialog answers nothing and exits 0; a
// failure exits with another status and a message on standard error. Once
// the window has told its X11 window id, the program gets it in
// SOLVANE_SAVE_DIALOG_PARENT and stays above that window, modal to it.
// Thread-safe; blocks until the program has ended.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/dialog/child_process.h"
#include "store/result.h"

namespace solvane {

inline constexpr const char* kSaveDialogVariable = "SOLVANE_SAVE_DIALOG";
inline constexpr std::string_view kSaveDialogProgramName = "solvane-save-dialog";
inline constexpr const char* kSaveDialogParentVariable = "SOLVANE_SAVE_DIALOG_PARENT";
// "1" when the dialog is to be drawn in the dark variant of the theme.
inline constexpr const char* kSaveDialogDarkVariable = "SOLVANE_SAVE_DIALOG_DARK";

// What the user picked.
struct DialogChoice {
  std::string path;
  std::optional<std::string> filter;  // none when the answer had no "|"
};

// The window the dialogs started from now on belong to: its X11 window id
// in decimal; empty for none.
void set_save_dialog_parent(std::string window_id);

// Whether the dialogs started from now on follow a dark window. Thread-safe.
void set_save_dialog_dark(bool dark);

// The path of the dialog program. Failure: the OS error text when the running
// executable cannot be found.
Result<std::string> save_dialog_program();

// The choice in a finished dialog's outputs (each decoded as UTF-8 with
// invalid sequences replaced by U+FFFD, then trimmed); none when the user
// cancelled. A non-zero exit is a cancellation when standard error contains
// "-128" or, lower-cased, "user canceled", or the exit code is 1; otherwise
// it fails with "Save dialog failed: {}" or, without standard error, "Save
// dialog failed". The answer is split at its last "|", since a Linux file
// name may contain one.
Result<std::optional<DialogChoice>> read_dialog_outcome(const ChildOutput& output);

// Starts the program with the default file name, waits, and reads its
// outcome. Failure to start: "Could not open save dialog: {}".
Result<std::optional<DialogChoice>> run_save_dialog(std::string_view default_name);

}  // namespace solvane
