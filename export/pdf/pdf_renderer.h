// Markdown-to-PDF renderer with the built-in default style.
//
// Parses a note body as GitHub-flavoured Markdown (plus "==" highlight,
// "<u>" underline and "[!kind]" callouts) and lays it out on A4 pages at
// 72 dpi. Images come from local files only (an absolute path, a "file:" URI
// or a path relative to the notes folder); links to web and mail addresses
// become clickable.
//
// Thread-safe: every call builds its own font map and surface.
#pragma once

#include <string>
#include <string_view>

#include "store/result.h"

namespace solvane {

// The PDF bytes of a note. The body is rendered unchanged unless it is empty
// or only white space; then the page shows "# {title}" alone.
// Failure: "Could not render PDF: {}" with the renderer's own cause.
Result<std::string> render_pdf_bytes(std::string_view title, std::string_view body);

}  // namespace solvane
