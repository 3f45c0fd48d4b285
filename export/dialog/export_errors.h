// Error texts of the export command. Texts ending in "{}" take their cause
// through error_text (store/store_errors.h).
#pragma once

#include <string_view>

namespace solvane {

inline constexpr std::string_view kOpenSaveDialogFailed = "Could not open save dialog: {}";
inline constexpr std::string_view kSaveDialogFailedWith = "Save dialog failed: {}";
inline constexpr std::string_view kSaveDialogFailed = "Save dialog failed";
// The first "{}" takes format_message_name, the second the OS error text.
inline constexpr std::string_view kExportFailed = "Could not export {}: {}";

}  // namespace solvane
