// The QMR10 volume's table set (program file QMR4.DAT, data file QMR10.DAT).
#pragma once

#include "reader/volumes/table.h"

namespace volume_QMR10 {

inline constexpr int MENUS = 4;
inline constexpr int MAXLINES = 200;
inline constexpr const char* datafile1 = "QMR10.DAT";
inline constexpr const char* ProgramFile = "QMR4.DAT";
// Pieces always in 80x25, or 80x50 from menu 3 on.
inline constexpr bool ANSI_LOWRES_ONLY = false;
inline constexpr bool HAS_PICTURES = false;

inline constexpr int TBNormF = 5;
inline constexpr int TBNormB = 0;
inline constexpr int TBHighF = 13;
inline constexpr int TBHighB = 0;

inline constexpr const char* TBStrings[MENUS] = {"Work & Bread\xFA" "1", "Work & Bread\xFA" "2", "Work & Bread\xFA" "3", "Work & Bread\xFA" "4"};
inline constexpr int TBLOCX[MENUS] = {15, 30, 45, 60};
inline constexpr int NumSelect[MENUS] = {8, 7, 7, 7};
// The longest item of each menu, which sets the box's width.
inline constexpr int LongestItem[MENUS] = {8, 21, 18, 14};

// Item texts: titles and credit lines, the volume's table of contents.
inline constexpr const char* SELStrings[MENUS][8] = {
    {"Kettle", "Lathe", "Bread", "Overtime", "Foundry", "Onions", "Punch In", "Dishes"},
    {"Assembly Line Sonnets", "Soup", "Grandmother's Hands", "Shift Whistle", "Recipe for Leaving", "Tea Break", "Formica", ""},
    {"Salt Cellar", "Forklift Haiku", "The Bakery at Four", "Rivets", "Union Meeting", "Pressure Cooker", "Spoon", ""},
    {"Clocking Off", "Butter Knife", "Boiler Room", "Fish Supper", "Sawdust", "Pilot Light", "After the Mill", ""},
};

// Byte offsets of the records, by article number; a record starts at
// byte TextOff[article - 1] + 1.
inline constexpr long TextOff[MENUS * 8] = {
    0, 1706, 3464, 5051, 7157, 10980, 11867, 12895,
    13986, 15591, 16409, 17910, 18891, 20215, 21066, 22139,
    22571, 23382, 24493, 25455, 26872, 27930, 28332, 28906,
    29695, 30485, 31253, 31920, 32579, 0, 0, 0,
};

inline constexpr ItemKind Kinds[MENUS][8] = {
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
};

}  // namespace volume_QMR10
