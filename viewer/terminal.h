// The viewer's own hold on the terminal: raw input, the mouse reports while it waits, and the
// way back to the text state it found, on every way out (signals included).
#pragma once

#include <string>
#include <string_view>

#include "viewer/layout.h"

namespace viewer {

enum class Wake { kKey, kClick, kResize, kClosed };

class Terminal {
 public:
  Terminal(int in_fd, int out_fd);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Raw input, no echo, cursor hidden; the signals that end the program restore first.
  void Enter();
  // Clears what was drawn and gives the terminal back as it was found. Safe to call twice.
  void Leave();

  // Bytes to send on leaving besides the usual ones (deleting kitty images).
  void SetExtraCleanup(std::string_view bytes);

  void Write(std::string_view bytes);
  TermGeometry Geometry() const;

  // Asks for the primary device attributes; the reply, or "" after `timeout_ms`. Anything else
  // that arrives meanwhile is kept for WaitForKey.
  std::string QueryAttributes(int timeout_ms);

  // Blocks until a key, a click (press and release, or the press alone after a second), a
  // change of the terminal's size, or the end of input. Mouse reports are on only meanwhile.
  Wake WaitForKey();

  bool IsTerminal() const { return in_tty_; }

 private:
  Wake WaitWithMouseOn();

  int in_fd_;
  int out_fd_;
  bool in_tty_;
  bool entered_ = false;
  std::string pending_;
};

}  // namespace viewer
