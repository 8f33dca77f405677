// The headless back end: what tests drive. A virtual clock that delay and
// idle waits advance, scripted keys and mouse states, readable cells, and
// recorded program executions.
//
// Script: events are queued and delivered strictly in order. at(t) makes the
// next event visible when the virtual clock reaches t; after(ms) makes the
// next event come ms after the previous one was delivered (afters in a row
// add up). Any other event is delivered when the program next waits idle: a key
// or mouse poll with nothing changed on the screen since the previous poll
// and nothing waiting, getch with an empty buffer, or a poll after time has
// passed in delays (a program flashing a prompt is waiting too). So a script
// reads like a user who waits for the screen to settle and then acts. An
// idle wait with a timed event ahead moves the clock to it, and so does a
// click's release that the mouse driver holds back. A trailing at()
// or after() keeps the program running until that time. When the program
// waits idle with the script used up, run() stops it (by unwinding) and
// returns STILL_RUNNING; the screen stays readable.
//
// Constructing one attaches it, so the console can be used at once; run()
// starts each program afresh on a reset machine, while the clock, the rest of
// the script and the records go on. The readers read the one machine.
//
// run() called from an on_spawn child runs that program as DOS runs a child:
// on the same machine, finding the screen, mode, cursor, keyboard buffer and
// mouse as its caller left them, with a console of its own (whole-screen
// window, colours of the cell under the cursor); the caller's console comes
// back when it ends. When the script is used up inside it, the outermost
// run() returns STILL_RUNNING with the child's screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dos/backend.h"

namespace dos {

class Headless : public Backend {
 public:
  static constexpr int STILL_RUNNING = -100000;

  struct Options {
    bool mouse_driver = true;
    uint8_t startup_attr = 0x07;
    unsigned long far_free = 412320;
    unsigned long near_free = 51744;
  };
  Headless();
  explicit Headless(Options options);
  ~Headless() override;
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  // Script.
  Headless& key(uint8_t byte);
  Headless& keys(const std::string& bytes);            // one event per byte
  Headless& typeahead(const std::string& bytes);       // all at once
  Headless& ext(uint8_t scan);                         // 0 and the scan code as one event
  Headless& mouse(int col, int row, int buttons = 0);  // text cell
  Headless& mouse_px(int x, int y, int buttons = 0);
  // A press and its release in one event, as a terminal sends a quick click
  // in one read.
  Headless& click(int col, int row, int buttons = 1);
  Headless& after(unsigned ms);
  Headless& at(uint64_t t_ms);

  // The child program run by spawnv: gets the argument vector, returns the
  // result spawnv gives (-1: could not run). Default: records and returns 0.
  void on_spawn(std::function<int(const std::vector<std::string>&)> child);
  // Called at every delay with its length, before the clock advances.
  void on_delay(std::function<void(unsigned ms)> hook);

  // Runs a program's main to its end, or until the script is used up.
  int run(int (*program)());

  // Reading the machine.
  uint16_t cell(int col, int row) const;
  uint8_t ch(int col, int row) const;
  uint8_t attr(int col, int row) const;
  // Characters of a row, columns col1..col2, as bytes (code page 437).
  std::string text(int row, int col1 = 1, int col2 = 80) const;
  int mode() const;      // 3 or 64
  int rows() const;      // 25 or 50
  int cursor_x() const;  // screen coordinates, 1-based
  int cursor_y() const;
  int cursor_shape() const;
  bool pointer_shown() const;
  uint64_t now() const;
  int bells() const;
  const std::vector<std::vector<std::string>>& spawned() const;
  const std::vector<std::string>& spawned_paths() const;  // the path of each

  // Backend.
  void present(const Screen& screen) override;
  void wait(int timeout_ms) override;
  uint64_t now_ms() override;
  int spawn(const char* path, const char* const argv[]) override;
  void bell() override;
  bool mouse_present() override;
  unsigned long far_free() override;
  unsigned long near_free() override;
  void delay_started(unsigned ms) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dos
