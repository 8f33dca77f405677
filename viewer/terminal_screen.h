// The viewer's screen on the user's terminal, through the DOS machine's tty:
// raw input, the mouse reports while it waits, the picture as sixels, kitty or
// iTerm images or colour symbols, and the way back to the text state it
// found, on every way out (signals included).
#pragma once

#include <string>
#include <string_view>

#include "dos/tty_port.h"
#include "viewer/layout.h"
#include "viewer/screen.h"

namespace viewer {

class TerminalScreen : public Screen {
 public:
  TerminalScreen(int in_fd, int out_fd);
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void show(const Picture& picture, const VideoMode& mode) override;
  int finish(int code) override;

 protected:
  dos::StreamPort& port() override { return port_; }
  KeyWait& keys() override { return keys_; }

 private:
  // How the terminal draws, asked once, before the first picture.
  void choose_output();
  TermGeometry geometry() const;
  void leave();

  int in_fd_, out_fd_;
  bool in_tty_;
  bool utf8_;
  bool mouse_;  // the terminal reports the mouse, and is asked to while a key is waited for
  bool entered_ = false;
  bool chosen_ = false;
  Output output_ = Output::kSymbols;
  Colours colours_ = Colours::k16;
  std::string restore_;
  dos::TtyPort port_;
  KeyWait keys_;
};

}  // namespace viewer
