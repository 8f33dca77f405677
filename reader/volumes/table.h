// What every volume table set holds, and the layout values all builds share.
#pragma once

enum class ItemKind : unsigned char { None, Article, Ansi, Picture };

// Columns and rows are 1-based positions on the 80x50 menu screen.
inline constexpr int CENTERX = 40;  // centre of the pop-up menu box
inline constexpr int CENTERY = 36;
inline constexpr int TBLOCY = 49;  // the toolbar row
inline constexpr int SELNorm = 0;  // item text; its background is always 7
inline constexpr int SELHighF = 15;
inline constexpr int SELHighB = 7;

// The most menus and the most body lines of any volume: they size the tables
// below and the pager's buffer, so one reader serves every volume.
inline constexpr int MOSTMENUS = 6;
inline constexpr int MOSTLINES = 250;

// A picture item's file and the graphics mode the viewer shows it in.
struct PictureEntry {
  const char* file;
  const char* mode;
};

// One volume's table set: everything in which one build of the reader differs
// from another. Entries of menus past MENUS are empty and never read. The
// build writes each set from the manifest (tools/kit/generate.py).
struct Volume {
  int MENUS;
  int MAXLINES;  // the body lines the pager keeps
  const char* datafile1;
  const char* ProgramFile;
  bool ANSI_LOWRES_ONLY;

  int TBNormF, TBNormB, TBHighF, TBHighB;

  const char* TBStrings[MOSTMENUS];
  int TBLOCX[MOSTMENUS];
  int NumSelect[MOSTMENUS];
  int LongestItem[MOSTMENUS];

  const char* SELStrings[MOSTMENUS][8];
  long TextOff[MOSTMENUS * 8];
  ItemKind Kinds[MOSTMENUS][8];

  // The menu whose items are pictures (0: none), and each picture by its
  // item number there.
  int PictureMenu;
  PictureEntry Pictures[8];
};
