// The QMR12 volume's table set (program file QMR6.DAT, data file QMR12.DAT).
#pragma once

#include "reader/volumes/table.h"

inline constexpr Volume QMR12 = {
    .MENUS = 4,
    .MAXLINES = 200,
    .datafile1 = "QMR12.DAT",
    .ProgramFile = "QMR6.DAT",
    // Pieces always in 80x25, or 80x50 from menu 3 on.
    .ANSI_LOWRES_ONLY = false,

    .TBNormF = 5,
    .TBNormB = 0,
    .TBHighF = 13,
    .TBHighB = 0,

    .TBStrings = {"Weather\xFA" "1", "Weather\xFA" "2", "Weather\xFA" "3", "Weather\xFA" "4"},
    .TBLOCX = {15, 30, 45, 60},
    .NumSelect = {8, 7, 7, 7},
    // The longest item of each menu, which sets the box's width.
    .LongestItem = {17, 21, 17, 21},

    // Item texts: titles and credit lines, the volume's table of contents.
    .SELStrings = {
    {"Weather Vane", "Static Choir", "Ode to Lightning", "Hailstones", "Thunder Country", "Forecast for Love", "Thaw", "Drizzle"},
    {"Heatwave in Flat Nine", "Sleet", "My Cat, the Critic", "Lightning Rod", "Fog Horn Blues", "Letter to the Weather", "Frost Fair", ""},
    {"Barometer Falling", "Snow Day Decrees", "Monsoon", "Dew", "Umbrella Thief", "Wind", "Instructions", ""},
    {"Sun Dog", "How to Read a Cloud", "Typo", "Rainbow, Overrated", "Late Summer", "Apology to the Clouds", "End of Transmission", ""},
    },

    // Byte offsets of the records, by article number; a record starts at
    // byte TextOff[article - 1] + 1.
    .TextOff = {
    0, 1039, 3021, 4333, 5359, 8080, 11033, 12648,
    13325, 14912, 15500, 16512, 17511, 18471, 19731, 20442,
    21774, 22927, 23679, 24061, 24754, 25025, 25988, 26488,
    27272, 28011, 28492, 29096, 30187, 0, 0, 0,
    },

    .Kinds = {
    {ItemKind::Article, ItemKind::Ansi, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    },
};
