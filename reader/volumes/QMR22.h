// The QMR22 volume's table set (program file QMR21.DAT, data file QMR22.DAT).
#pragma once

#include "reader/volumes/table.h"

inline constexpr Volume QMR22 = {
    .MENUS = 3,
    .MAXLINES = 200,
    .datafile1 = "QMR22.DAT",
    .ProgramFile = "QMR21.DAT",
    // Pieces always in 80x25, or 80x50 from menu 3 on.
    .ANSI_LOWRES_ONLY = false,

    .TBNormF = 5,
    .TBNormB = 0,
    .TBHighF = 13,
    .TBHighB = 0,

    .TBStrings = {"Information", "Poems", "More Poems"},
    .TBLOCX = {21, 41, 55},
    .NumSelect = {2, 8, 8},
    // The longest item of each menu, which sets the box's width.
    .LongestItem = {19, 23, 21},

    // Item texts: titles and credit lines, the volume's table of contents.
    .SELStrings = {
    {"About This Backroom", "by Glasswing [QM]", "", "", "", "", "", ""},
    {"by Nightjar [Ashfall]", "by Rook Devereaux", "by Salt Ghost [Ashfall]", "by Pilcrow [Paperkite]", "by Edie Marlowe", "by Marguerite Okonkwo", "by Tinfoil Saint", "by Hex Marigold [QM]"},
    {"by Candlewick", "by Juno Harrow", "by Ferrule [Ashfall]", "by Dmitri Sayle", "by Moss Telegraph", "by Wren [Paperkite]", "by Penumbra [Ashfall]", "by Lark Ellison"},
    },

    // Byte offsets of the records, by article number; a record starts at
    // byte TextOff[article - 1] + 1.
    .TextOff = {
    19336, 19833, 0, 1012, 1961, 2774, 3632, 5573,
    4520, 7702, 9848, 11107, 12144, 13143, 14847, 15860,
    17022, 17905, 0, 0, 0, 0, 0, 0,
    },

    .Kinds = {
    {ItemKind::Article, ItemKind::Ansi, ItemKind::None, ItemKind::None, ItemKind::None, ItemKind::None, ItemKind::None, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article},
    },
};
