// The QMR12 volume's table set (program file QMR6.DAT, data file QMR12.DAT).
#pragma once

#include "reader/volumes/table.h"

namespace volume_QMR12 {

inline constexpr int MENUS = 4;
inline constexpr int MAXLINES = 200;
inline constexpr const char* datafile1 = "QMR12.DAT";
inline constexpr const char* ProgramFile = "QMR6.DAT";
// Pieces always in 80x25, or 80x50 from menu 3 on.
inline constexpr bool ANSI_LOWRES_ONLY = false;
inline constexpr bool HAS_PICTURES = false;

inline constexpr int TBNormF = 5;
inline constexpr int TBNormB = 0;
inline constexpr int TBHighF = 13;
inline constexpr int TBHighB = 0;

inline constexpr const char* TBStrings[MENUS] = {"Weather\xFA" "1", "Weather\xFA" "2", "Weather\xFA" "3", "Weather\xFA" "4"};
inline constexpr int TBLOCX[MENUS] = {15, 30, 45, 60};
inline constexpr int NumSelect[MENUS] = {8, 7, 7, 7};
// The longest item of each menu, which sets the box's width.
inline constexpr int LongestItem[MENUS] = {17, 21, 17, 21};

// Item texts: titles and credit lines, the volume's table of contents.
inline constexpr const char* SELStrings[MENUS][8] = {
    {"Weather Vane", "Static Choir", "Ode to My Modem", "Hailstones", "Thunder Country", "Forecast for Love", "Thaw", "Drizzle"},
    {"Heatwave in Flat Nine", "Sleet", "My Cat, the Critic", "Lightning Rod", "Fog Horn Blues", "Letter to the Sysop", "Frost Fair", ""},
    {"Barometer Falling", "Snow Day Decrees", "Monsoon", "Dew", "Umbrella Thief", "Wind", "Instructions", ""},
    {"Sun Dog", "How to Read a Cloud", "Typo", "Rainbow, Overrated", "Late Summer", "Apology to the Clouds", "End of Transmission", ""},
};

// Byte offsets of the records, by article number; a record starts at
// byte TextOff[article - 1] + 1.
inline constexpr long TextOff[MENUS * 8] = {
    0, 1039, 3021, 4333, 5359, 8080, 11033, 12648,
    13325, 14912, 15500, 16512, 17511, 18471, 19731, 20442,
    21774, 22927, 23679, 24061, 24754, 25025, 25988, 26488,
    27272, 28011, 28492, 29096, 30187, 0, 0, 0,
};

inline constexpr ItemKind Kinds[MENUS][8] = {
    {ItemKind::Article, ItemKind::Ansi, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None},
};

}  // namespace volume_QMR12
