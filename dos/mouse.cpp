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

// On DOS one resident driver saw every report while a child ran. Here the
// child had the terminal and its own driver: a release it was sent never
// reached this one. What is known after it is that no report says a button
// is down, so none is, until one does.
void mouse_after_child(Machine& m) {
  m.mouse.buttons = 0;
  m.mouse.unread = 0;
  m.mouse.reported = m.mouse.beside = 0;
  m.latch = PressLatch{};
}

namespace {

uint64_t clock_of(const Machine& m) { return m.backend ? m.backend->now_ms() : 0; }

// Whether a report with these buttons must wait: it lets go of a button the
// program has not seen down, and the press is recent.
bool must_wait(const Machine& m, int buttons, uint64_t now) {
  return (m.mouse.unread & ~buttons) != 0 && now < m.latch.press_ms + PressLatch::kClickMs;
}

void apply(Machine& m, int x, int y, int buttons, uint64_t now) {
  MouseDriver& d = m.mouse;
  // The pointer never leaves the range the program set.
  d.x = std::clamp(x, d.xmin, d.xmax);
  d.y = std::clamp(y, d.ymin, d.ymax);
  const int pressed = buttons & ~d.buttons & 7;
  d.unread = (d.unread | pressed) & buttons & 7;
  d.buttons = buttons & 7;
  if (pressed) m.latch.press_ms = now;
}

}  // namespace

bool mouse_release(Machine& m) {
  PressLatch& l = m.latch;
  if (!l.held) return false;
  const uint64_t now = clock_of(m);
  if (must_wait(m, l.buttons, now)) return false;
  l.held = false;
  apply(m, l.x, l.y, l.buttons, now);
  return true;
}

uint64_t mouse_release_due() {
  const PressLatch& l = machine().latch;
  return l.held ? l.press_ms + PressLatch::kClickMs : 0;
}

void feed_mouse(int col, int row, int buttons) {
  // A terminal larger than the screen reports the blank area beside and
  // below it too, where a DOS screen has no cells: a press there is not
  // passed on, nor its release wherever that comes, and the pointer stops
  // at the screen's edge.
  MouseDriver& d = machine().mouse;
  buttons &= 7;
  const bool beside = col < 1 || col > VIDEO_COLS || row < 1 || row > machine().rows;
  if (beside) d.beside |= buttons & ~d.reported;
  d.beside &= buttons;
  d.reported = buttons;
  col = std::clamp(col, 1, VIDEO_COLS);
  row = std::clamp(row, 1, machine().rows);
  feed_mouse_px((col - 1) * 8, (row - 1) * 8, buttons & ~d.beside);
}

void feed_mouse_px(int x, int y, int buttons) {
  Machine& m = machine();
  PressLatch& l = m.latch;
  const uint64_t now = clock_of(m);
  if (l.held || must_wait(m, buttons, now)) {
    // Let in at the next poll, which is then never one of the skipped.
    m.quiet_polls = 0;
    l.held = true;
    l.x = x;
    l.y = y;
    l.buttons = buttons;
    return;
  }
  apply(m, x, y, buttons, now);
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
  m.backend->mouse_wanted();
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
