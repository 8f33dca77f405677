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
