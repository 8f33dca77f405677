// The QMR10 volume's table set (program file QMR4.DAT, data file QMR10.DAT).
#pragma once

#include "reader/volumes/table.h"

inline constexpr Volume QMR10 = {
    .MENUS = 4,
    .MAXLINES = 200,
    .datafile1 = "QMR10.DAT",
    .ProgramFile = "QMR4.DAT",
    // Pieces always in 80x25, or 80x50 from menu 3 on.
    .ANSI_LOWRES_ONLY = false,

    .TBNormF = 5,
    .TBNormB = 0,
    .TBHighF = 13,
    .TBHighB = 0,

    .TBStrings = {"Work & Bread\xFA" "1", "Work & Bread\xFA" "2", "Work & Bread\xFA" "3", "Work & Bread\xFA" "4"},
    .TBLOCX = {15, 30, 45, 60},
    .NumSelect = {8, 7, 7, 7},
    // The longest item of each menu, which sets the box's width.
    .LongestItem = {8, 21, 18, 14},

    // Item texts: titles and credit lines, the volume's table of contents.
    .SELStrings = {
    {"Sorting", "Lathe", "Bread", "Overtime", "Foundry", "Onions", "Punch In", "Dishes"},
    {"Assembly Line Sonnets", "Soup", "Grandmother's Hands", "Shift Whistle", "Recipe for Leaving", "Tea Break", "Formica", ""},
    {"Salt Cellar", "Forklift Haiku", "The Bakery at Four", "Rivets", "Union Meeting", "Pressure Cooker", "Spoon", ""},
    {"Clocking Off", "Butter Knife", "Boiler Room", "Fish Supper", "Sawdust", "Pilot Light", "After the Mill", ""},
    },

    // Byte offsets of the records, by article number; a record starts at
    // byte TextOff[article - 1] + 1.
    .TextOff = {
    0, 1706, 3464, 5051, 7157, 10980, 11867, 12895,
    13986, 15591, 16409, 17910, 18891, 20215, 21066, 22139,
    22571, 23382, 24493, 25455, 26872, 27930, 28332, 28906,
    29695, 30485, 31253, 31920, 32579, 0, 0, 0,
    },

    .Kinds = {
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    },
};
