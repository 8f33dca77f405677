// The mouse driver behind interrupt 0x33. The back end feeds it the
// pointer and buttons; the program reads and steers it through intr().
#include <algorithm>

#include "dos/dos.h"
#include "dos/machine.h"

namespace dos {

void mouse_reset(Machine& m) {
  MouseDriver& d = m.mouse;
  d.counter = -1;
  d.unread = 0;
  d.xmin = 0;
  d.xmax = VIDEO_COLS * 8 - 1;
  d.ymin = 0;
  d.ymax = m.rows * 8 - 1;
  // The middle of the screen, on a cell as a text-mode driver reports it.
  d.x = VIDEO_COLS * 8 / 2;
  d.y = (m.rows * 8 / 2) & ~7;
}

namespace {

uint64_t clock_of(const Machine& m) { return m.backend ? m.backend->now_ms() : 0; }

// Whether a report with these buttons must wait: it lets go of a button the
// program has not seen down, and the press is recent.
bool must_wait(const MouseDriver& d, int buttons, uint64_t now) {
  return (d.unread & ~buttons) != 0 && now < d.press_ms + MouseDriver::kClickMs;
}

void apply(MouseDriver& d, int x, int y, int buttons, uint64_t now) {
  // The pointer never leaves the range the program set.
  d.x = std::clamp(x, d.xmin, d.xmax);
  d.y = std::clamp(y, d.ymin, d.ymax);
  const int pressed = buttons & ~d.buttons & 7;
  d.unread = (d.unread | pressed) & buttons & 7;
  d.buttons = buttons & 7;
  if (pressed) d.press_ms = now;
}

}  // namespace

bool mouse_release(Machine& m) {
  MouseDriver& d = m.mouse;
  if (!d.held) return false;
  const uint64_t now = clock_of(m);
  if (must_wait(d, d.held_buttons, now)) return false;
  d.held = false;
  apply(d, d.held_x, d.held_y, d.held_buttons, now);
  return true;
}

uint64_t mouse_release_due() {
  const MouseDriver& d = machine().mouse;
  return d.held ? d.press_ms + MouseDriver::kClickMs : 0;
}

void feed_mouse(int col, int row, int buttons) {
  feed_mouse_px((col - 1) * 8, (row - 1) * 8, buttons);
}

void feed_mouse_px(int x, int y, int buttons) {
  Machine& m = machine();
  MouseDriver& d = m.mouse;
  const uint64_t now = clock_of(m);
  if (d.held || must_wait(d, buttons, now)) {
    d.held = true;
    d.held_x = x;
    d.held_y = y;
    d.held_buttons = buttons;
    return;
  }
  apply(d, x, y, buttons, now);
}

int mouse_unread() { return machine().mouse.unread; }

}  // namespace dos

namespace {

void set_range(int& lo, int& hi, int& pos, uint16_t a, uint16_t b) {
  int first = int16_t(a), second = int16_t(b);
  lo = std::min(first, second);
  hi = std::max(first, second);
  pos = std::clamp(pos, lo, hi);
}

}  // namespace

void intr(int intno, REGPACK* regs) {
  dos::Machine& m = dos::machine();
  // No driver behind the vector: the call returns with the registers as
  // they were, so a reset reads AX = 0.
  if (intno != 0x33 || !regs || !dos::mouse_installed(m)) return;
  dos::MouseDriver& d = m.mouse;
  switch (regs->r_ax) {
    case 0:
      dos::mouse_reset(m);
      regs->r_ax = 0xFFFF;
      regs->r_bx = 3;
      break;
    case 1:
      if (d.counter < 0) ++d.counter;
      break;
    case 2:
      if (d.counter > -32768) --d.counter;
      break;
    case 3:
      dos::poll();
      regs->r_bx = uint16_t(d.buttons);
      d.unread = 0;
      regs->r_cx = uint16_t(d.x);
      regs->r_dx = uint16_t(d.y);
      break;
    case 4:
      d.x = std::clamp(int(int16_t(regs->r_cx)), d.xmin, d.xmax);
      d.y = std::clamp(int(int16_t(regs->r_dx)), d.ymin, d.ymax);
      break;
    case 7:
      set_range(d.xmin, d.xmax, d.x, regs->r_cx, regs->r_dx);
      break;
    case 8:
      set_range(d.ymin, d.ymax, d.y, regs->r_cx, regs->r_dx);
      break;
    default:
      break;
  }
}
