// The machine itself: its one instance, start-up state, presenting the
// screen, the idle rule of the polls and the input a back end feeds in.
#include "dos/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace dos {

Machine& machine() {
  static Machine m;
  return m;
}

static PollMark mark_of(const Machine& m) {
  return PollMark{m.mode,          m.cx,         m.cy,           m.cursor_shape,
                  m.attr,          m.mouse.x,    m.mouse.y,      m.mouse.buttons,
                  m.mouse.counter, m.keys_taken, m.output_bytes, m.delays,
                  m.spawns};
}

void reset_machine(uint8_t startup_attr) {
  Machine& m = machine();
  m.mode = 3;
  m.rows = 25;
  m.window = {1, 1, VIDEO_COLS, 25};
  m.cx = m.cy = 0;
  // The screen a program finds is blank in the colours of the prompt; the
  // console writes in them, blink cleared, until told otherwise.
  std::fill(std::begin(m.video), std::end(m.video), uint16_t(0x20 | (startup_attr << 8)));
  m.startup_attr = startup_attr;
  m.attr = startup_attr & 0x7F;
  m.cursor_shape = 2;
  m.keys.clear();
  m.mouse = MouseDriver{};
  m.latch = PressLatch{};
  mouse_reset(m);
  m.ansi.reset(startup_attr & 0x7F);
  m.keys_taken = m.output_bytes = m.delays = m.spawns = 0;
  std::copy(std::begin(m.video), std::end(m.video), m.seen_video);
  m.seen = mark_of(m);
}

void attach(Backend* backend, uint8_t startup_attr) {
  Machine& m = machine();
  m.backend = backend;
  // Removing the back end leaves the last screen readable.
  if (backend) reset_machine(startup_attr);
}

bool mouse_installed(const Machine& m) { return m.backend && m.backend->mouse_present(); }

Screen screen_of(const Machine& m) {
  Screen s{};
  s.cells = m.video;
  s.rows = m.rows;
  s.cursor_col = m.cx + 1;
  s.cursor_row = m.cy + 1;
  s.cursor_shape = m.cursor_shape;
  s.pointer_col = m.mouse.x / 8 + 1;
  s.pointer_row = m.mouse.y / 8 + 1;
  // A range may let the pointer below the rows shown; there it is not seen.
  s.pointer_shown = mouse_installed(m) && m.mouse.counter == 0 && s.pointer_col >= 1 &&
                    s.pointer_col <= VIDEO_COLS && s.pointer_row >= 1 && s.pointer_row <= m.rows;
  return s;
}

void present() {
  Machine& m = machine();
  if (m.backend) m.backend->present(screen_of(m));
}

void present_now() { present(); }

void poll() {
  Machine& m = machine();
  present();
  PollMark now = mark_of(m);
  bool changed = !(now == m.seen) || std::memcmp(m.video, m.seen_video, sizeof m.video) != 0;
  bool idle = m.keys.empty() && !changed;
  if (changed) {
    m.seen = now;
    std::memcpy(m.seen_video, m.video, sizeof m.video);
  }
  if (m.backend) wait_input(idle ? -1 : 0);
}

void wait_input(int timeout_ms) {
  Machine& m = machine();
  if (mouse_release(m)) return;
  m.backend->wait(timeout_ms);
}

void feed_key(uint8_t byte) { machine().keys.push_back(byte); }

void feed_extended(uint8_t scan) {
  Machine& m = machine();
  m.keys.push_back(0);
  m.keys.push_back(scan);
}

std::string vformat(const char* fmt, va_list ap) {
  char small[512];
  va_list again;
  va_copy(again, ap);
  const int n = std::vsnprintf(small, sizeof small, fmt, ap);
  std::string out;
  if (n >= 0 && size_t(n) < sizeof small) {
    out.assign(small, size_t(n));
  } else if (n >= 0) {
    out.resize(size_t(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, again);
    out.resize(size_t(n));
  }
  va_end(again);
  return out;
}

}  // namespace dos
