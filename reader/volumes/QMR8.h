// The QMR8 volume's table set (program file QMR2.DAT, data file QMR8.DAT).
#pragma once

#include "reader/volumes/table.h"

inline constexpr Volume QMR8 = {
    .MENUS = 4,
    .MAXLINES = 200,
    .datafile1 = "QMR8.DAT",
    .ProgramFile = "QMR2.DAT",
    // Pieces always in 80x25, or 80x50 from menu 3 on.
    .ANSI_LOWRES_ONLY = false,

    .TBNormF = 5,
    .TBNormB = 0,
    .TBHighF = 13,
    .TBHighB = 0,

    .TBStrings = {"City Nights\xFA" "1", "City Nights\xFA" "2", "City Nights\xFA" "3", "City Nights\xFA" "4"},
    .TBLOCX = {15, 30, 45, 60},
    .NumSelect = {8, 7, 7, 7},
    // The longest item of each menu, which sets the box's width.
    .LongestItem = {21, 15, 20, 15},

    // Item texts: titles and credit lines, the volume's table of contents.
    .SELStrings = {
    {"Carrier Tone, 2 AM", "Sodium", "Phosphor Burn", "Last Train Out", "Pay Phone", "Twelve Floors of Rain", "City of Small Hours", "Neon, Closing"},
    {"Busy Signal", "Fire Escape", "Rooftop Haiku", "Bridge at Night", "Taxi Dispatch", "Overpass Hymn", "Sysop Asleep", ""},
    {"Service Wash", "The Arcade Closes", "Static Weather", "Inventory of Windows", "Night Bus Variations", "Streetlamp Ghazal", "Scanline", ""},
    {"Dial-Up Lullaby", "Radiator", "Graffiti Gospel", "Signal Loss", "Dawn, Eastbound", "Cathode Saints", "First Light", ""},
    },

    // Byte offsets of the records, by article number; a record starts at
    // byte TextOff[article - 1] + 1.
    .TextOff = {
    0, 633, 1402, 3114, 3909, 4502, 6043, 11549,
    12169, 12896, 13585, 14285, 15745, 17202, 18514, 19302,
    20421, 21967, 23054, 25067, 27339, 29136, 30241, 31024,
    31892, 33542, 35205, 36489, 38723, 0, 0, 0,
    },

    .Kinds = {
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    },
};
