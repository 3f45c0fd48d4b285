// Lays parsed note blocks out on A4 pages and draws them.
//
// Text is shaped by Pango (attribute lists, never markup) and drawn on a
// cairo context whose user space is points. Lines sit at the style's line
// height; paragraphs, code blocks, quotes, callouts and table rows continue
// on the next page when they do not fit.
//
// Not thread-safe for one context; separate contexts may run at once.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <vector>

#include "export/pdf/markdown_blocks.h"
#include "store/result.h"

namespace solvane::pdf {

// Draws `blocks` onto `cr`, one cairo page per laid-out page (at least one),
// each ended with cairo_show_page. REQUIRES: `cr` targets an A4 PDF surface
// and `context` was made for it at 72 dpi.
// Success: the number of pages. Failure: cairo's status text.
Result<int> paint_blocks(cairo_t* cr, PangoContext* context, const std::vector<Block>& blocks);

}  // namespace solvane::pdf
