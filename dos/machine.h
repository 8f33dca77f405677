// The DOS machine's state: everything the console, standard output, the
// keyboard and the mouse driver share, in one place. Internal to dos/; the
// programs see it only through the service headers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/ansi.h"
#include "dos/backend.h"
#include "dos/dos.h"

namespace dos {

inline constexpr int kCells = VIDEO_COLS * VIDEO_ROWS;
inline constexpr uint16_t kBlank = 0x0720;  // space, light grey on black
// How many polls after the last write through the video buffer's address
// the whole screen is still compared (see poll).
inline constexpr int kDirectPolls = 256;
// Standard output's bytes that wait for the console driver at the most.
inline constexpr uint32_t kOutBlock = 4096;

// A text window: 1-based screen coordinates, edges included.
struct Window {
  int left, top, right, bottom;
};

// The driver behind interrupt 0x33, in its virtual coordinates (8 per cell).
struct MouseDriver {
  int counter = -1;  // the pointer shows while it is 0
  int x = 0, y = 0;
  int xmin = 0, xmax = 639, ymin = 0, ymax = 199;
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int unread = 0;   // buttons down that the program has not read since pressed
  // The buttons the terminal's last report held down, and those of them
  // pressed beside the screen (see feed_mouse), kept from the program.
  int reported = 0, beside = 0;
};

// The mouse driver's press latch: a report that lets go of a button the
// program has not seen down waits here, with the reports after it (the last
// one standing for them all), until the program has read the press or
// kClickMs from the press have passed. A quick click, press and release in
// one read of the terminal, is then seen as a click.
struct PressLatch {
  static constexpr uint64_t kClickMs = 150;
  uint64_t press_ms = 0;  // when the last press came, on the back end's clock
  bool held = false;
  int x = 0, y = 0, buttons = 0;
};

// What a poll compares with the previous poll to tell an idle program from a
// busy one: anything the user could see, and anything the program did that
// the screen may not show yet (consumed keys, output bytes, delays, children).
struct PollMark {
  int mode, cx, cy, cursor_shape, attr;
  int mx, my, mbuttons, mcounter;
  uint64_t keys_taken, output_bytes, delays, spawns;
  bool operator==(const PollMark&) const = default;
};

// The keyboard buffer's bytes, first in first out: a key's byte, or an
// extended key's 0 and scan code. Room for more than the BIOS lets in (see
// kTypeAheadKeys); a byte past it is dropped.
class KeyBytes {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  uint8_t operator[](std::size_t i) const { return bytes_[(head_ + i) % kRoom]; }
  uint8_t front() const { return bytes_[head_]; }
  void pop_front() {
    head_ = (head_ + 1) % kRoom;
    --size_;
  }
  void push_back(uint8_t b) {
    if (size_ < kRoom) bytes_[(head_ + size_++) % kRoom] = b;
  }
  void clear() { head_ = size_ = 0; }

 private:
  static constexpr std::size_t kRoom = 64;
  uint8_t bytes_[kRoom] = {};
  std::size_t head_ = 0, size_ = 0;
};

// All of it has constant initial values: the one machine needs no guard
// when asked for, which the console's every byte does.
struct Machine {
  uint16_t video[kCells] = {};
  int mode = 3;
  int rows = 25;
  Window window{1, 1, VIDEO_COLS, 25};
  // One cursor for the console and standard output, 0-based screen
  // coordinates, always on the rows shown.
  int cx = 0, cy = 0;
  uint8_t attr = 0x07;
  uint8_t startup_attr = 0x07;
  int cursor_shape = 2;  // _NORMALCURSOR
  KeyBytes keys;
  // The last key dropped for want of room, for the one beep of a burst.
  bool overflowing = false;
  uint64_t last_drop_ms = 0;
  MouseDriver mouse;
  AnsiInterpreter ansi;
  Backend* backend = nullptr;

  uint64_t keys_taken = 0, output_bytes = 0, delays = 0, spawns = 0;
  // A delay runs: the program does not ask for keys (see wants_input).
  bool delaying = false;
  // The state at the previous key or mouse poll.
  uint16_t seen_video[kCells] = {};
  PollMark seen{};
  // Rows the console and standard output wrote since the previous poll
  // (bit r for row r, 0-based): only they can differ from seen_video, unless
  // the program writes through the video buffer's address.
  uint64_t dirty_rows = 0;
  // Polls left that compare the whole screen: the program took the video
  // buffer's address (video_memory), or wrote through it, this few polls ago.
  int direct_polls = 0;
  // A quick click's release, held until the program has read the press.
  PressLatch latch;
  // Busy polls the back end has said find nothing due (see poll).
  int quiet_polls = 0;
  // Standard output written a byte at a time waits here for the console
  // driver, which takes it a block at a time: before any other service
  // reads or changes the machine (see machine()), or when the block is full.
  uint32_t out_count = 0;
  uint8_t out_bytes[kOutBlock] = {};
};

// Marks rows first..last (1-based screen rows) as written.
inline void touch_rows(Machine& m, int first, int last) {
  m.dirty_rows |= rows_mask(first - 1, last - 1);
}

// The one machine, there before any of the program's static objects may use
// the console. Standard output's byte and a key test's skipped poll take it
// as it is; every other service asks machine(), which first puts what
// standard output has waiting on the screen. A program that writes through
// the video buffer's address takes it again to write (video_memory), so its
// cells land after the bytes it wrote before.
inline constinit Machine the_machine;

// Standard output's waiting bytes through the console driver.
void flush_output(Machine& m);

inline Machine& machine() {
  if (the_machine.out_count != 0) [[unlikely]]
    flush_output(the_machine);
  return the_machine;
}

// printf formatting into a string, whatever its length; empty on a bad format.
std::string vformat(const char* fmt, va_list ap);

// Back to the state a program starts in: mode 3, a blank screen in the
// start-up attribute, cursor home, empty keyboard, mouse driver reset.
void reset_machine(uint8_t startup_attr);

Screen screen_of(const Machine& m);
bool mouse_installed(const Machine& m);
void mouse_reset(Machine& m);
// The buttons after a child program: released.
void mouse_after_child(Machine& m);
// Lets the latched report in once its time has come; true when it did.
bool mouse_release(Machine& m);
// A quick click's release waits in the mouse driver until the program has
// read the press (see PressLatch): the time it waits until at the most, on
// the back end's clock, or 0 when nothing waits. A back end's waits (but a
// look, timeout 0) end by then, so that the machine can let it in.
uint64_t mouse_release_due();

// Every wait of the machine for input (key and mouse polls, getch, delays):
// a latched mouse report let in counts as input arrived, else the back end
// waits.
void wait_input(int timeout_ms);

// Shows the screen through the back end.
void present();
// A key or mouse poll: presents, then lets input in. A program whose poll
// finds nothing waiting and nothing changed since its previous poll is idle:
// it sleeps until input instead of spinning.
[[gnu::cold]] void poll_now();

// A key or mouse poll. A program busy writing (a piece streaming, a key test
// after every byte) polls far more often than a frame or a look at the input
// can be due: the polls the back end said are quiet are skipped here, each
// for a counter's step, as long as the program wrote since the last poll
// not skipped (standard output's bytes waiting are such writing). An idle
// program's poll is never skipped: nothing written, it is judged in full.
// True when skipped; the keyboard is then empty (see poll_now).
inline bool poll_skipped(Machine& m) {
  // Below 0 after the step, the poll is judged in full, which sets the
  // counter afresh.
  return (m.out_count != 0 || m.dirty_rows != 0 || m.output_bytes != m.seen.output_bytes) &&
         --m.quiet_polls >= 0;
}
inline void poll(Machine& m) {
  if (!poll_skipped(m)) poll_now();
}
inline void poll() { poll(the_machine); }

}  // namespace dos
