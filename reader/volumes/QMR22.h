// The QMR22 volume's table set (program file QMR21.DAT, data file QMR22.DAT).
#pragma once

#include "reader/volumes/table.h"

namespace volume_QMR22 {

inline constexpr int MENUS = 3;
inline constexpr int MAXLINES = 200;
inline constexpr const char* datafile1 = "QMR22.DAT";
inline constexpr const char* ProgramFile = "QMR21.DAT";
// Pieces always in 80x25, or 80x50 from menu 3 on.
inline constexpr bool ANSI_LOWRES_ONLY = false;
inline constexpr bool HAS_PICTURES = false;

inline constexpr int TBNormF = 5;
inline constexpr int TBNormB = 0;
inline constexpr int TBHighF = 13;
inline constexpr int TBHighB = 0;

inline constexpr const char* TBStrings[MENUS] = {"Information", "Poems", "More Poems"};
inline constexpr int TBLOCX[MENUS] = {21, 41, 55};
inline constexpr int NumSelect[MENUS] = {2, 8, 8};
// The longest item of each menu, which sets the box's width.
inline constexpr int LongestItem[MENUS] = {19, 23, 21};

// Item texts: titles and credit lines, the volume's table of contents.
inline constexpr const char* SELStrings[MENUS][8] = {
    {"About This Backroom", "by Glasswing [QM]", "", "", "", "", "", ""},
    {"by Nightjar [Ashfall]", "by Rook Devereaux", "by Salt Ghost [Ashfall]", "by Pilcrow [Paperkite]", "by Edie Marlowe", "by Marguerite Okonkwo", "by Tinfoil Saint", "by Hex Marigold [QM]"},
    {"by Candlewick", "by Juno Harrow", "by Ferrule [Ashfall]", "by Dmitri Sayle", "by Moss Telegraph", "by Wren [Paperkite]", "by Penumbra [Ashfall]", "by Lark Ellison"},
};

// Byte offsets of the records, by article number; a record starts at
// byte TextOff[article - 1] + 1.
inline constexpr long TextOff[MENUS * 8] = {
    19336, 19833, 0, 1012, 1961, 2774, 3632, 5573,
    4520, 7702, 9848, 11107, 12144, 13143, 14847, 15860,
    17022, 17905, 0, 0, 0, 0, 0, 0,
};

inline constexpr ItemKind Kinds[MENUS][8] = {
    {ItemKind::Article, ItemKind::Ansi, ItemKind::None, ItemKind::None, ItemKind::None, ItemKind::None, ItemKind::None, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
};

}  // namespace volume_QMR22
