// The QMR9 volume's table set (program file QMR3.DAT, data file QMR9.DAT).
#pragma once

#include "reader/volumes/table.h"

inline constexpr Volume QMR9 = {
    .MENUS = 4,
    .MAXLINES = 200,
    .datafile1 = "QMR9.DAT",
    .ProgramFile = "QMR3.DAT",
    // Pieces always in 80x25, or 80x50 from menu 3 on.
    .ANSI_LOWRES_ONLY = false,

    .TBNormF = 5,
    .TBNormB = 0,
    .TBHighF = 13,
    .TBHighB = 0,

    .TBStrings = {"Sea & Shore\xFA" "1", "Sea & Shore\xFA" "2", "Sea & Shore\xFA" "3", "Sea & Shore\xFA" "4"},
    .TBLOCX = {15, 30, 45, 60},
    .NumSelect = {8, 7, 7, 7},
    // The longest item of each menu, which sets the box's width.
    .LongestItem = {24, 15, 19, 17},

    // Item texts: titles and credit lines, the volume's table of contents.
    .SELStrings = {
    {"Low Tide at Carrow Point", "Harbour Lights", "Gull Grammar", "Lighthouse Keeper's Log", "Salt", "Shingle", "Fog Signal", "Breakwater"},
    {"Trawler Widows", "Dune Grass", "Tide Tables", "Offshore Wind", "Sea Glass", "Ferry, Off-Peak", "Rockpool", ""},
    {"Pier Head", "Storm Windows", "The Cliff Path", "Notes from the Spit", "Anchor", "Bladderwrack", "Beacon", ""},
    {"Shipping Forecast", "Kelp", "Out of Season", "Whelk", "Estuary", "Crab Lines", "Last Boat In", ""},
    },

    // Byte offsets of the records, by article number; a record starts at
    // byte TextOff[article - 1] + 1.
    .TextOff = {
    0, 1487, 3173, 4323, 6600, 7376, 8215, 9223,
    10711, 12758, 14039, 14618, 15723, 16306, 17915, 19007,
    19769, 20838, 22472, 25423, 26049, 26731, 27342, 29099,
    29818, 30557, 30979, 31851, 32621, 0, 0, 0,
    },

    .Kinds = {
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    },
};
