// The QMR11 volume's table set (program file QMR5.DAT, data file QMR11.DAT).
#pragma once

#include "reader/volumes/table.h"

inline constexpr Volume QMR11 = {
    .MENUS = 4,
    .MAXLINES = 200,
    .datafile1 = "QMR11.DAT",
    .ProgramFile = "QMR5.DAT",
    // Pieces always in 80x25, or 80x50 from menu 3 on.
    .ANSI_LOWRES_ONLY = false,

    .TBNormF = 4,
    .TBNormB = 0,
    .TBHighF = 12,
    .TBHighB = 0,

    .TBStrings = {"Love & Loss\xFA" "1", "Love & Loss\xFA" "2", "Love & Loss\xFA" "3", "Love & Loss\xFA" "4"},
    .TBLOCX = {15, 30, 45, 60},
    .NumSelect = {8, 7, 7, 7},
    // The longest item of each menu, which sets the box's width.
    .LongestItem = {20, 18, 16, 23},

    // Item texts: titles and credit lines, the volume's table of contents.
    .SELStrings = {
    {"Your Coat", "Answering Machine", "Song of Songs", "What I Kept", "Letters Never Sent", "Half the Bed", "Note", "Ten Rooms of Absence"},
    {"Snow, First Winter", "Ring Finger", "The Hospice Garden", "Long Distance", "Forget-Me-Not", "How We Met, Again", "Inheritance", ""},
    {"Valentine, Late", "Sonnets for June", "Widower's Toast", "Her Handwriting", "Keepsake", "After the Decree", "Lullaby", ""},
    {"Things You Left Behind", "Telephone Wire", "Anniversary", "Rain on the Skylight", "Mourning Dove", "A Map of Our First Flat", "Still Here", ""},
    },

    // Byte offsets of the records, by article number; a record starts at
    // byte TextOff[article - 1] + 1.
    .TextOff = {
    0, 685, 1533, 2472, 3736, 5143, 5909, 6074,
    9251, 10295, 10977, 12379, 15037, 15794, 17707, 18940,
    21453, 23586, 24562, 25579, 26394, 27843, 28628, 30715,
    32196, 33311, 34170, 35453, 37568, 0, 0, 0,
    },

    .Kinds = {
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    },
};
