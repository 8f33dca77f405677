// The DOS machine's state: everything the console, standard output, the
// keyboard and the mouse driver share, in one place. Internal to dos/; the
// programs see it only through the service headers.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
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

struct Machine {
  uint16_t video[kCells];
  int mode = 3;
  int rows = 25;
  Window window{1, 1, VIDEO_COLS, 25};
  // One cursor for the console and standard output, 0-based screen
  // coordinates, always on the rows shown.
  int cx = 0, cy = 0;
  uint8_t attr = 0x07;
  uint8_t startup_attr = 0x07;
  int cursor_shape = 2;  // _NORMALCURSOR
  std::deque<uint8_t> keys;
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
  uint16_t seen_video[kCells];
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
};

// Marks rows first..last (1-based screen rows) as written.
inline void touch_rows(Machine& m, int first, int last) {
  m.dirty_rows |= rows_mask(first - 1, last - 1);
}

// The one machine, made on first use (a program's static objects may use the
// console before main). Inline: the console's every byte asks for it.
inline Machine& machine() {
  static Machine m;
  return m;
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
void poll();

}  // namespace dos
