// The QMR7 volume's table set (program file QMR1.DAT, data file QMR7.DAT).
#pragma once

#include "reader/volumes/table.h"

inline constexpr Volume QMR7 = {
    .MENUS = 6,
    .MAXLINES = 250,
    .datafile1 = "QMR7.DAT",
    .ProgramFile = "QMR1.DAT",
    // Pieces always in 80x25, or 80x50 from menu 3 on.
    .ANSI_LOWRES_ONLY = true,

    .TBNormF = 5,
    .TBNormB = 0,
    .TBHighF = 13,
    .TBHighB = 0,

    .TBStrings = {"Information", "Logos", "More Logos", "Stories", "More Stories", "VGA Artwork"},
    .TBLOCX = {4, 18, 26, 39, 49, 64},
    .NumSelect = {3, 8, 8, 5, 5, 8},
    // The longest item of each menu, which sets the box's width.
    .LongestItem = {33, 14, 13, 14, 16, 23},

    // Item texts: titles and credit lines, the volume's table of contents.
    .SELStrings = {
    {"Editorial: The Lamps of Issue Six", "Staff, Credits and Thanks", "How to Send Us Your Work", "", "", "", "", ""},
    {"by Cinder", "by Halcyon", "by Mothlight", "by Vex", "by Tallow Jack", "by Ordinal", "by Kestrel", "by Lumen & Vex"},
    {"by Soot", "by Ferrous", "by Marrowind", "by Quiet Ray", "by Glasswing", "by Halcyon", "by Umber Fox", "by Cobalt Sky"},
    {"Night Bus", "Carrier Lost", "Node Two", "Glass Harbour", "The Moth Choir", "", "", ""},
    {"Inventory", "Channel Three", "Paper Lanterns", "Laundromat, 3 AM", "The Last Page", "", "", ""},
    {"by Ordinal [QM]", "by Kestrel [Ashfall]", "by Soot [Ashfall]", "by Vex [QM/Paperkite]", "by Cinder [QM]", "by Halcyon [QM]", "by Mothlight [QM]", "by Cobalt Sky [Ashfall]"},
    },

    // Byte offsets of the records, by article number; a record starts at
    // byte TextOff[article - 1] + 1.
    .TextOff = {
    96497, 102049, 104944, 45752, 47890, 50133, 53576, 56491,
    61896, 65643, 69030, 78538, 81102, 82878, 83852, 85922,
    89441, 89882, 92480, 0, 1045, 7122, 14049, 21553,
    35027, 37072, 39125, 40748, 44458, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    },

    .Kinds = {
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None, ItemKind::None, ItemKind::None, ItemKind::None, ItemKind::None},
    {ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi},
    {ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi, ItemKind::Ansi},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None, ItemKind::None, ItemKind::None},
    {ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::Article, ItemKind::None, ItemKind::None, ItemKind::None},
    {ItemKind::Picture, ItemKind::Picture, ItemKind::Picture, ItemKind::Picture, ItemKind::Picture, ItemKind::Picture, ItemKind::Picture, ItemKind::Picture},
    },
};
