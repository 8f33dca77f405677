// ncurses as the peer of our renderer: an xterm-256color of 80x50 writing
// into a scratch file, fed whole screen states and counting the bytes each
// refresh writes. Kept apart from the DOS console's header, whose names
// (getch, clrscr...) curses.h takes for macros.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/backend.h"

struct screen;

class CursesSink {
 public:
  CursesSink();
  ~CursesSink();
  CursesSink(const CursesSink&) = delete;
  CursesSink& operator=(const CursesSink&) = delete;

  // Writes the cells that differ from the previous state (the pointer cell
  // inverted as the mouse driver shows it, rows below the mode blank), sets
  // the cursor, refreshes; returns the bytes ncurses wrote.
  size_t Feed(const dos::Screen& s, bool cursor_hidden, bool cursor_solid);
  // The bytes of the last refresh.
  std::string Last() const;

 private:
  size_t Size();
  FILE *out_, *in_;
  struct screen* screen_;
  size_t size_ = 0, last_ = 0;
  std::vector<int> shown_;
};
