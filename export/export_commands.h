// Export and print commands of the page. The note's title and body come from
// the text the page sends; no note file is read.
//
// Each runs on the window's main thread and may hold it while a dialog or a
// print program runs.
#pragma once

#include <string>

#include "store/records.h"
#include "store/result.h"

namespace solvane {

Result<ExportResult> export_note(const std::string& id, const std::string& content);
Result<std::string> render_note_pdf(const std::string& id, const std::string& content);
Status print_note_pdf(const std::string& id, const std::string& content);

}  // namespace solvane
