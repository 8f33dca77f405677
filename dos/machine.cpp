// The machine itself: its one instance, start-up state, presenting the
// screen, the idle rule of the polls and the input a back end feeds in.
#include "dos/machine.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "dos/input_decoder.h"

namespace dos {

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
  m.overflowing = false;
  m.delaying = false;
  m.mouse = MouseDriver{};
  m.latch = PressLatch{};
  mouse_reset(m);
  m.ansi.reset(startup_attr & 0x7F);
  m.keys_taken = m.output_bytes = m.delays = m.spawns = 0;
  std::copy(std::begin(m.video), std::end(m.video), m.seen_video);
  m.seen = mark_of(m);
  m.dirty_rows = 0;
  m.direct_polls = 0;
  m.quiet_polls = 0;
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
  // Whatever the back end said was quiet is over once it is shown a screen.
  m.quiet_polls = 0;
  if (m.backend) m.backend->present(screen_of(m));
}

void present_now() { present(); }

void poll_now() {
  Machine& m = machine();
  m.quiet_polls = 0;
  const PollMark now = mark_of(m);
  bool changed = !(now == m.seen);
  if (changed) m.seen = now;
  // Rows the console wrote are compared and taken over one by one: a piece
  // streaming a byte at a time touches one row between polls, and copying
  // the whole screen each time would cost more than interpreting the byte.
  const uint64_t dirty = m.dirty_rows;
  m.dirty_rows = 0;
  if (m.direct_polls > 0) {
    // Writes through the buffer's address go unseen by the console: while
    // the program may be making them, the whole screen is compared. A
    // program that has not written so for a while is taken to have let go
    // of the address (it takes it again to write: see video_memory).
    bool direct = false;
    for (int r = 0; r < VIDEO_ROWS; ++r) {
      const size_t at = size_t(r) * VIDEO_COLS;
      if (std::memcmp(m.video + at, m.seen_video + at, VIDEO_COLS * 2) == 0) continue;
      changed = true;
      direct = direct || !(dirty >> r & 1);
      std::memcpy(m.seen_video + at, m.video + at, VIDEO_COLS * 2);
    }
    m.direct_polls = direct ? kDirectPolls : m.direct_polls - 1;
  } else {
    for (uint64_t rows = dirty; rows != 0; rows &= rows - 1) {
      const size_t at = size_t(std::countr_zero(rows)) * VIDEO_COLS;
      if (changed || std::memcmp(m.video + at, m.seen_video + at, VIDEO_COLS * 2) != 0) {
        changed = true;
        std::memcpy(m.seen_video + at, m.video + at, VIDEO_COLS * 2);
      }
    }
  }
  const bool idle = m.keys.empty() && !changed;
  if (!m.backend) return;
  // A piece streaming polls after every byte; between the back end's frames
  // and looks at the input such a poll has nothing to do. Only while no key
  // waits: a poll skipped then finds the keyboard empty, as keys come in
  // only at polls not skipped.
  if (!idle && !m.latch.held && m.keys.empty()) {
    const int quiet = m.backend->quiet_polls();
    if (quiet > 0) {
      m.quiet_polls = quiet - 1;
      return;
    }
  }
  present();
  wait_input(idle ? -1 : 0);
}

void wait_input(int timeout_ms) {
  Machine& m = machine();
  m.quiet_polls = 0;
  if (mouse_release(m)) return;
  m.backend->wait(timeout_ms);
}

namespace {

// Keys in the buffer: an extended key's two bytes are one key.
int keys_buffered(const KeyBytes& keys) {
  int n = 0;
  for (std::size_t i = 0; i < keys.size(); ++i, ++n)
    if (keys[i] == 0 && i + 1 < keys.size()) ++i;
  return n;
}

// The BIOS beeps for a key that finds the buffer full, and the beep lasts
// longer than a held key takes to repeat or a paste to arrive: the keys of
// one burst past the buffer sound as one beep. A key dropped this long after
// the burst's last one begins a new burst.
constexpr uint64_t kBeepMs = 100;

bool buffer_has_room(Machine& m) {
  if (keys_buffered(m.keys) < kTypeAheadKeys) return true;
  if (!m.backend) return false;
  const uint64_t now = m.backend->now_ms();
  if (!m.overflowing || now >= m.last_drop_ms + kBeepMs) m.backend->bell();
  m.overflowing = true;
  m.last_drop_ms = now;
  return false;
}

}  // namespace

// A key let in between polls (not by a wait) ends the polls granted quiet.
void feed_key(uint8_t byte) {
  Machine& m = machine();
  m.quiet_polls = 0;
  if (buffer_has_room(m)) m.keys.push_back(byte);
}

void feed_extended(uint8_t scan) {
  Machine& m = machine();
  m.quiet_polls = 0;
  if (!buffer_has_room(m)) return;
  m.keys.push_back(0);
  m.keys.push_back(scan);
}

namespace {

class MachineInput : public StreamInput {
 public:
  void key(uint8_t byte) override { feed_key(byte); }
  void extended(uint8_t scan) override { feed_extended(scan); }
  void mouse(int col, int row, int buttons) override { feed_mouse(col, row, buttons); }
  uint64_t held_until_ms() const override { return mouse_release_due(); }
  // A key is asked for by a poll or a key read with none in the buffer; a
  // delay asks for nothing.
  bool wants_input() const override { return machine().keys.empty() && !machine().delaying; }
};

}  // namespace

StreamInput& machine_input() {
  static MachineInput input;
  return input;
}

bool keyboard_empty() { return machine().keys.empty(); }

void drop_typeahead() { machine().keys.clear(); }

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
