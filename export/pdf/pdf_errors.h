// Error texts of PDF rendering and printing. Texts ending in "{}" take the
// cause through error_text (store/store_errors.h).
#pragma once

#include <string_view>

namespace solvane {

inline constexpr std::string_view kRenderPdfFailed = "Could not render PDF: {}";
inline constexpr std::string_view kPrepareNotePdfFailed = "Could not prepare note PDF: {}";
inline constexpr std::string_view kPrepareNotePrintFailed = "Could not prepare note for print: {}";
inline constexpr std::string_view kOpenPrintDialogFailed = "Could not open print dialog: {}";
inline constexpr std::string_view kSendToPrintFailed = "Could not send note to the print flow";
// The same with the print program's own reason (its standard error).
inline constexpr std::string_view kSendToPrintFailedBecause = "Could not send note to the print flow: {}";

// Causes of a refused private temporary folder; "{}" takes its path.
inline constexpr std::string_view kTempFolderIsLink = "{} is a symbolic link";
inline constexpr std::string_view kTempFolderNotOwned = "{} belongs to another user";

}  // namespace solvane
