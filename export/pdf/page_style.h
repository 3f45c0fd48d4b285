// The built-in default style of printed notes: sizes in points, colours as
// 0xRRGGBB.
#pragma once

#include <cstdint>

namespace solvane::pdf::style {

inline constexpr double kPageWidth = 210.0 / 25.4 * 72.0;   // A4 portrait
inline constexpr double kPageHeight = 297.0 / 25.4 * 72.0;
inline constexpr double kMargin = 22.6 / 25.4 * 72.0;       // all four sides

inline constexpr const char* kBodyFamily = "Helvetica";
inline constexpr const char* kCodeFamily = "Courier";
inline constexpr double kBodySize = 8.0;
inline constexpr double kLineHeight = 1.4;  // times the font size
inline constexpr std::uint32_t kBodyColor = 0x000000;
inline constexpr double kParagraphAfter = 4.0;

struct HeadingStyle {
  double size;
  double before;
  double after;
};
// Levels 1 to 6, all bold; level 1 is centred.
inline constexpr HeadingStyle kHeadings[6] = {
    {14.0, 2.2, 1.4}, {12.0, 2.2, 1.4}, {10.0, 2.2, 1.4},
    {9.0, 1.8, 1.2},  {8.5, 1.6, 1.0},  {8.0, 1.4, 1.0},
};

inline constexpr std::uint32_t kCodeColor = 0x808080;
inline constexpr std::uint32_t kCodeBackground = 0xE6E6E6;
inline constexpr double kCodePadding = 4.0;
inline constexpr double kCodeSpace = 1.1;  // before and after

inline constexpr std::uint32_t kQuoteColor = 0x808080;
inline constexpr std::uint32_t kQuoteBackground = 0xF5F5F5;
inline constexpr std::uint32_t kQuoteBorder = 0xB4B4B4;
inline constexpr double kQuoteBorderWidth = 1.2;
inline constexpr double kQuotePadding[4] = {2.0, 6.0, 2.0, 10.0};  // top right bottom left
inline constexpr double kQuoteSpace = 1.5;

inline constexpr std::uint32_t kCalloutColor = 0x202124;
inline constexpr double kCalloutPadding[4] = {8.0, 12.0, 8.0, 14.0};
inline constexpr double kCalloutSpace = 4.0;
inline constexpr double kCalloutBorderWidth = 3.0;
inline constexpr double kCalloutIconSize = 8.0;
inline constexpr double kCalloutIconGap = 4.0;

struct CalloutColors {
  std::uint32_t accent;
  std::uint32_t background;
};
// In the order of CalloutKind: note, info, tip, warning, danger, generic.
inline constexpr CalloutColors kCallouts[6] = {
    {0x448AFF, 0xE7F2FF}, {0x00B8D4, 0xE0F7FA}, {0x00C853, 0xE8F5E9},
    {0xFFAB00, 0xFFF8E1}, {0xFF1744, 0xFFEBEE}, {0x757575, 0xF5F5F5},
};

inline constexpr double kListAfter = 0.5;
inline constexpr double kListIndent = 17.0;  // per level
inline constexpr double kTightItemSpace = 0.5;
inline constexpr double kLooseItemSpace = 6.0;
inline constexpr double kMarkerGap = 5.67;  // marker to text

inline constexpr double kTableRowGap = 2.0;
inline constexpr double kCellPadding[4] = {3.0, 4.0, 3.0, 4.0};  // top right bottom left
inline constexpr double kTableSpace = 1.4;
inline constexpr std::uint32_t kTableBorder = 0xB4B4B4;
inline constexpr double kTableBorderWidth = 0.5;

inline constexpr double kImageSpace = 2.0;
inline constexpr double kCaptionSize = 7.5;
inline constexpr double kCaptionBefore = 1.0;

inline constexpr std::uint32_t kLinkColor = 0x808080;
inline constexpr std::uint32_t kHighlightColor = 0xFFF59D;

inline constexpr std::uint32_t kRuleColor = 0x808080;
inline constexpr double kRuleWidth = 0.5;
inline constexpr double kRuleSpace = 1.5;

}  // namespace solvane::pdf::style
