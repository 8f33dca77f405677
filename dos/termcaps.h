// What the user's terminal can do, for every program that draws on it (the
// DOS machine's renderer and the picture viewer), so that they agree: from
// the terminfo entry of TERM, or a small built-in table for a terminal the
// system has no entry for, with COLORTERM as the user's override.
#pragma once

#include "dos/palette.h"

namespace dos {

struct TermCaps {
  ColorDepth colors = ColorDepth::kAnsi16;
  bool bce = true;                // erases in the current background colour
  bool cursor_shapes = true;      // knows DECSCUSR (CSI n SP q)
  bool mouse = true;              // reports the mouse (xterm's modes, SGR coordinates)
  bool cursor_addressing = true;  // places the cursor at a row and column (cup)
  bool operator==(const TermCaps&) const = default;
};

// What a terminal description says, as far as the programs care.
struct TermEntry {
  bool found = false;  // there was one
  int colors = -1;     // -1: none said
  bool rgb = false;    // direct colour (RGB, or tmux's Tc)
  bool bce = false;
  bool cursor_shapes = false;     // Ss
  bool mouse = false;             // kmous
  bool cursor_addressing = true;  // cup
};

// The system's terminfo entry for term, else the built-in table's.
TermEntry term_entry(const char* term);
// The built-in table alone (found is false for a name it does not know).
TermEntry builtin_term_entry(const char* term);

// The capabilities of the terminal term (may be null) whose description is
// entry, with COLORTERM (may be null) and whether the program runs inside
// tmux (TMUX set), which erases and shapes the cursor itself whatever TERM
// it was given.
TermCaps term_caps(const TermEntry& entry, const char* term, const char* colorterm, bool in_tmux);
// With term's own entry.
TermCaps term_caps(const char* term, const char* colorterm, bool in_tmux);
// The same from the environment.
TermCaps term_caps_from_environment();

}  // namespace dos
