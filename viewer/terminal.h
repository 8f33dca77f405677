// The viewer's hold on the terminal, through the DOS machine's tty: raw input, the mouse
// reports while it waits, and the way back to the text state it found, on every way out
// (signals included).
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
  void enter();
  // Clears what was drawn and gives the terminal back as it was found. Safe to call twice.
  void leave();

  // Bytes to send on leaving besides the usual ones (deleting kitty images).
  void set_extra_cleanup(std::string_view bytes);

  void write(std::string_view bytes);
  TermGeometry geometry() const;

  // Asks for the primary device attributes; the reply, or "" after `timeout_ms`. Anything else
  // that arrives meanwhile is kept for wait_for_key.
  std::string query_attributes(int timeout_ms);

  // Blocks until a key, a click (press and release, or the press alone after a second), a
  // change of the terminal's size, or the end of input. Mouse reports are on only meanwhile.
  Wake wait_for_key();

  bool is_terminal() const { return in_tty_; }
  // Whether the user's locale is UTF-8 (else the viewer draws ASCII symbols).
  bool utf8() const { return utf8_; }

 private:
  Wake wait_with_mouse_on();

  int in_fd_;
  int out_fd_;
  bool in_tty_;
  bool utf8_;
  bool entered_ = false;
  std::string restore_;
  std::string pending_;
};

}  // namespace viewer
