// What every volume table set holds, and the layout values all builds share.
#pragma once

enum class ItemKind : unsigned char { None, Article, Ansi, Picture };

// Columns and rows are 1-based positions on the 80x50 menu screen.
inline constexpr int CENTERX = 40;  // centre of the pop-up menu box
inline constexpr int CENTERY = 36;
inline constexpr int TBLOCY = 49;  // the toolbar row
inline constexpr int SELNorm = 0;  // item text; its background is always 7
inline constexpr int SELHighF = 15;
inline constexpr int SELHighB = 7;
