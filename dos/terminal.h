// The back end users run: the machine's screen on a real terminal, its keys
// and mouse from it, and child programs run in it. The stream core does the
// drawing and decoding; this file moves its bytes through the tty and waits
// on it.
#pragma once

#include <string>

#include "dos/backend.h"
#include "dos/stream.h"
#include "dos/termcaps.h"

namespace dos {

class TerminalBackend : public HostBackend {
 public:
  TerminalBackend();
  ~TerminalBackend() override;  // restores the terminal when still set up

  // Takes the terminal: raw keys, mouse reports, the signal handlers that
  // give it back on every way out. Nothing is drawn until the first present.
  void start() override;
  // Gives it back as found, the last screen left standing and the cursor
  // below it.
  void finish() override;

  void present(const Screen& screen) override;
  void wait(int timeout_ms) override;
  int spawn(const char* path, const char* const argv[]) override;
  void bell() override;
  bool mouse_present() override;
  void delay_started(unsigned ms) override;
  bool poll_quiet() override;

 private:
  // Ends the program (exit code 0) when its input, not a terminal, has ended
  // and it waits for a key with none left.
  void end_if_input_over(bool waiting);
  // Raises SIGHUP once the output has gone for good (see tty_output_gone).
  void end_if_output_gone();
  bool delayed_ = false;  // a delay since the last poll
  enum class Woken { kNothing, kInput, kSignal, kInterrupted, kError };
  // The one sleep of a wait: until input, a signal's wake-up, or timeout_us
  // (-1: no end).
  Woken sleep(int64_t timeout_us);
  // What woke it: a resize or the terminal given back after a stop.
  void on_wake();
  // Reads what stdin has and decodes it; false at its end.
  bool on_input(bool& fed);

  // Raw mode and mouse reports; the size asked, the screen to be drawn
  // whole and input decoded afresh (at the start, and after a child).
  void take_terminal();
  // The last screen left standing and the terminal modes as found; for a
  // child, with the signal keys off.
  void give_back_terminal(bool for_child = false);
  void query_size(int& cols, int& rows);
  void take_wake_flags(uint64_t now_ms);  // a resize or repaint signalled while busy
  void write_out();                       // out_, then cleared
  void sent_frame();                      // keeps the signal's restore bytes current

  bool started_ = false;
  bool in_tty_ = false;
  bool in_open_ = true;
  bool out_open_ = true;  // watched by the waits' polls
  bool mouse_ = false;
  TermCaps caps_;
  StreamCore core_;
  std::string out_;
};

}  // namespace dos
