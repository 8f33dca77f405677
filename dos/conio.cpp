// Direct console output as a DOS C library does it: a window in screen
// coordinates, the cursor relative to it, output in the current attribute
// that wraps at the window's right edge and scrolls the window, never the
// screen.
#include "dos/conio.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "dos/machine.h"

namespace dos {
namespace {

void scroll_window_up(Machine& m) {
  const Window& w = m.window;
  const uint16_t blank = uint16_t(0x20 | (m.attr << 8));
  touch_rows(m, w.top, w.bottom);
  for (int row = w.top; row < w.bottom; ++row) {
    uint16_t* to = m.video + (row - 1) * VIDEO_COLS + (w.left - 1);
    const uint16_t* from = to + VIDEO_COLS;
    std::copy(from, from + (w.right - w.left + 1), to);
  }
  uint16_t* last = m.video + (w.bottom - 1) * VIDEO_COLS + (w.left - 1);
  std::fill(last, last + (w.right - w.left + 1), blank);
}

// The cursor may stand outside the window (standard output ignores it); the
// console then goes on from where it stands, as the DOS library did.
void put_byte(Machine& m, uint8_t c) {
  const Window& w = m.window;
  int x = m.cx + 1, y = m.cy + 1;  // screen coordinates, 1-based
  switch (c) {
    case '\a':
      if (m.backend) m.backend->bell();
      return;
    case '\b':
      if (x > w.left) --x;
      break;
    case '\n':
      ++y;
      break;
    case '\r':
      x = w.left;
      break;
    default:
      m.video[(y - 1) * VIDEO_COLS + (x - 1)] = uint16_t(c | (m.attr << 8));
      touch_rows(m, y, y);
      ++x;
      break;
  }
  if (x > w.right) {
    x = w.left;
    ++y;
  }
  if (y > w.bottom) {
    scroll_window_up(m);
    y = w.bottom;
  }
  m.cx = std::clamp(x, 1, VIDEO_COLS) - 1;
  m.cy = std::clamp(y, 1, m.rows) - 1;
}

}  // namespace
}  // namespace dos

using dos::Machine;
using dos::machine;

void textmode(int mode) {
  Machine& m = machine();
  if (mode != C80 && mode != C4350) return;
  if (mode != m.mode) {
    m.mode = mode;
    m.rows = mode == C4350 ? 50 : 25;
    std::fill(std::begin(m.video), std::end(m.video), dos::kBlank);
    dos::touch_rows(m, 1, VIDEO_ROWS);
    m.cx = m.cy = 0;
  }
  m.window = {1, 1, VIDEO_COLS, m.rows};
  m.attr = m.startup_attr & 0x7F;
}

void clrscr() {
  Machine& m = machine();
  const dos::Window& w = m.window;
  const uint16_t blank = uint16_t(0x20 | (m.attr << 8));
  dos::touch_rows(m, w.top, w.bottom);
  for (int row = w.top; row <= w.bottom; ++row) {
    uint16_t* line = m.video + (row - 1) * VIDEO_COLS;
    std::fill(line + w.left - 1, line + w.right, blank);
  }
  m.cx = w.left - 1;
  m.cy = w.top - 1;
}

void window(int left, int top, int right, int bottom) {
  Machine& m = machine();
  if (left < 1 || top < 1 || right > VIDEO_COLS || bottom > m.rows || left > right || top > bottom)
    return;
  m.window = {left, top, right, bottom};
  m.cx = left - 1;
  m.cy = top - 1;
}

void gotoxy(int x, int y) {
  Machine& m = machine();
  const dos::Window& w = m.window;
  if (x < 1 || y < 1 || x > w.right - w.left + 1 || y > w.bottom - w.top + 1) return;
  m.cx = w.left + x - 2;
  m.cy = w.top + y - 2;
}

int wherex() {
  Machine& m = machine();
  return m.cx + 2 - m.window.left;
}

int wherey() {
  Machine& m = machine();
  return m.cy + 2 - m.window.top;
}

void textcolor(int color) {
  Machine& m = machine();
  m.attr = uint8_t((m.attr & 0x70) | (color & 0x8F));
}

void textbackground(int color) {
  Machine& m = machine();
  m.attr = uint8_t((m.attr & 0x8F) | ((color & 0x07) << 4));
}

void textattr(int attr) { machine().attr = uint8_t(attr); }

int putch(int c) {
  dos::put_byte(machine(), uint8_t(c));
  return uint8_t(c);
}

void error_prologue() {
  textcolor(140);
  textbackground(0);
  cputs("ERROR: ");
  textcolor(12);
}

int cputs(const char* s) {
  Machine& m = machine();
  int last = 0;
  for (; *s; ++s) {
    last = uint8_t(*s);
    dos::put_byte(m, uint8_t(*s));
  }
  return last;
}

int cprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string text = dos::vformat(fmt, ap);
  va_end(ap);
  Machine& m = machine();
  for (char c : text) dos::put_byte(m, uint8_t(c));
  return int(text.size());
}

void _setcursortype(int shape) {
  if (shape >= _NOCURSOR && shape <= _NORMALCURSOR) machine().cursor_shape = shape;
}
