// The QMR11 volume's table set (program file QMR5.DAT, data file QMR11.DAT).
#pragma once

#include "reader/volumes/table.h"

namespace volume_QMR11 {

inline constexpr int MENUS = 4;
inline constexpr int MAXLINES = 200;
inline constexpr const char* datafile1 = "QMR11.DAT";
inline constexpr const char* ProgramFile = "QMR5.DAT";
// Pieces always in 80x25, or 80x50 from menu 3 on.
inline constexpr bool ANSI_LOWRES_ONLY = false;
inline constexpr bool HAS_PICTURES = false;

inline constexpr int TBNormF = 4;
inline constexpr int TBNormB = 0;
inline constexpr int TBHighF = 12;
inline constexpr int TBHighB = 0;

inline constexpr const char* TBStrings[MENUS] = {"Love & Loss\xFA" "1", "Love & Loss\xFA" "2", "Love & Loss\xFA" "3", "Love & Loss\xFA" "4"};
inline constexpr int TBLOCX[MENUS] = {15, 30, 45, 60};
inline constexpr int NumSelect[MENUS] = {8, 7, 7, 7};
// The longest item of each menu, which sets the box's width.
inline constexpr int LongestItem[MENUS] = {20, 18, 16, 23};

// Item texts: titles and credit lines, the volume's table of contents.
inline constexpr const char* SELStrings[MENUS][8] = {
    {"Your Coat", "Answering Machine", "Two Cups", "What I Kept", "Letters Never Sent", "Half the Bed", "Note", "Ten Rooms of Absence"},
    {"Snow, First Winter", "Ring Finger", "The Hospice Garden", "Long Distance", "Forget-Me-Not", "How We Met, Again", "Inheritance", ""},
    {"Valentine, Late", "Sonnets for June", "Widower's Toast", "Her Handwriting", "Keepsake", "After the Decree", "Lullaby", ""},
    {"Things You Left Behind", "Telephone Wire", "Anniversary", "Rain on the Skylight", "Mourning Dove", "A Map of Our First Flat", "Still Here", ""},
};

// Byte offsets of the records, by article number; a record starts at
// byte TextOff[article - 1] + 1.
inline constexpr long TextOff[MENUS * 8] = {
    0, 685, 1533, 2472, 3736, 5143, 5909, 6074,
    9251, 10295, 10977, 12379, 15037, 15794, 17707, 18940,
    21453, 23586, 24562, 25579, 26394, 27843, 28628, 30715,
    32196, 33311, 34170, 35453, 37568, 0, 0, 0,
};

inline constexpr ItemKind Kinds[MENUS][8] = {
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
};

}  // namespace volume_QMR11
