// The headless back end: what tests drive. A virtual clock that delay and
// idle waits advance, scripted keys and mouse states, readable cells, and
// recorded program executions.
//
// Script: events are queued in order. An event made after at(t) becomes
// visible when the virtual clock reaches t. Any other event is delivered when
// the program next waits idle (a key or mouse poll with nothing changed on
// the screen since the previous poll and nothing waiting, or getch with an
// empty buffer), so a script reads like a user who waits for the screen to
// settle and then acts. After wait(ms) the next event comes ms after the
// previous one. When the program waits idle with the script used up, run()
// stops it and returns STILL_RUNNING; the screen stays readable.
#pragma once

#include <cstdint>
#include <functional>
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

  // Script.
  Headless& key(uint8_t byte);
  Headless& keys(const std::string& bytes);  // one event per byte
  Headless& typeahead(const std::string& bytes);  // all at once
  Headless& ext(uint8_t scan);  // 0 and the scan code as one event
  Headless& mouse(int col, int row, int buttons = 0);  // text cell
  Headless& mouse_px(int x, int y, int buttons = 0);
  Headless& wait(unsigned ms);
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
  int mode() const;  // 3 or 64
  int rows() const;  // 25 or 50
  int cursor_x() const;  // screen coordinates, 1-based
  int cursor_y() const;
  int cursor_shape() const;
  bool pointer_shown() const;
  uint64_t now() const;
  int bells() const;
  const std::vector<std::vector<std::string>>& spawned() const;

  // Backend.
  void present(const Screen& screen) override;
  void wait(int timeout_ms) override;
  uint64_t now_ms() override;
  int spawn(const char* path, const char* const argv[]) override;
  void bell() override;
  bool mouse_present() override;
  unsigned long far_free() override;
  unsigned long near_free() override;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace dos
