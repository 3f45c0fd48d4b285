// The three export formats, and how a chosen path and dialog filter settle
// the format and the final file name. The command and the save dialog program
// share these rules, so the file the dialog confirms is the file written.
// Thread-safe: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace solvane {

// In the order of the dialog's filters (index 1, 2, 3).
enum class ExportFormat { kPdf, kText, kDocx };

// "pdf", "txt", "docx": the file extension and the result's `format`.
std::string_view format_extension(ExportFormat format);
// "PDF", "text", "Word document", as error texts name the format.
std::string_view format_message_name(ExportFormat format);
// The dialog filter index of the format, counted from 1.
int format_filter_index(ExportFormat format);

// The extension of the path's last component: the part after its last dot;
// none when the component has no dot or its only dot is its first character.
std::optional<std::string_view> path_extension(std::string_view path);

// The path's extension decides when it is pdf, txt or docx (ASCII case
// ignored); otherwise the filter index, trimmed, chooses: "2" text, "3" Word
// document, anything else and none PDF.
ExportFormat choose_export_format(std::string_view path, std::optional<std::string_view> filter);

// The path unchanged when its extension already is the format's (ASCII case
// ignored); otherwise with the extension replaced by, or given, the format's.
std::string force_export_extension(std::string_view path, ExportFormat format);

// The dialog's file name once the user picks the filter of `format`: the
// name with the format's extension when its extension is still `shown`, the
// one the dialog put there; none (the name stays) when the user typed an
// extension of their own or removed it.
std::optional<std::string> name_for_filter(std::string_view name, std::string_view shown,
                                           ExportFormat format);

}  // namespace solvane
