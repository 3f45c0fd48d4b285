// Line ends of a note: the page edits LF text, while a note file may use CR LF.
// The store decides a body's line ends by has_crlf_line_ends; the page puts
// edited bodies into the texts it got by the same rule
// (webui/model/line-ends.ts). Thread-safe: pure functions.
#pragma once

#include <string>
#include <string_view>

namespace solvane {

// True when more of the text's lines end in CR LF than in a bare LF.
bool has_crlf_line_ends(std::string_view text);

// Every CR LF as LF; lone CRs stay.
std::string to_lf_line_ends(std::string_view text);

// Every LF not already after a CR as CR LF.
std::string to_crlf_line_ends(std::string_view text);

}  // namespace solvane
