// First cut of the ANSI console driver: plain text and line control only.
#include "dos/ansi.h"

namespace dos {

void AnsiInterpreter::reset(uint8_t attr) {
  state_ = State::Ground;
  attr_ = attr;
  wrap_ = true;
  nparams_ = 0;
  saved_x_ = saved_y_ = 0;
}

void AnsiInterpreter::scroll_up(AnsiTarget& t) {
  for (int r = 1; r < t.rows; ++r)
    for (int c = 0; c < 80; ++c) t.cells[(r - 1) * 80 + c] = t.cells[r * 80 + c];
  for (int c = 0; c < 80; ++c) t.cells[(t.rows - 1) * 80 + c] = uint16_t(0x0720);
}

void AnsiInterpreter::newline(AnsiTarget& t) {
  if (*t.y + 1 >= t.rows)
    scroll_up(t);
  else
    ++*t.y;
}

void AnsiInterpreter::put(AnsiTarget& t, uint8_t ch) {
  t.cells[*t.y * 80 + *t.x] = uint16_t(ch | (attr_ << 8));
  if (++*t.x >= 80) {
    *t.x = 0;
    newline(t);
  }
}

void AnsiInterpreter::csi_dispatch(AnsiTarget&, uint8_t) {}
void AnsiInterpreter::sgr(int) {}

void AnsiInterpreter::feed(AnsiTarget& t, const uint8_t* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    uint8_t b = bytes[i];
    switch (b) {
      case '\r': *t.x = 0; break;
      case '\n': *t.x = 0; newline(t); break;
      case '\b': if (*t.x > 0) --*t.x; break;
      case '\a': if (t.bell) t.bell(); break;
      default: put(t, b);
    }
  }
}

}  // namespace dos
