// The back end users run: the machine's screen on a real terminal, its keys
// and mouse from it, and child programs run in it. The stream core does the
// drawing, the decoding and the wait over the tty's port; this file takes the
// terminal and gives it back, and keeps the terminal's own rules: a program
// whose input has ended, or whose terminal has gone, ends.
#pragma once

#include <string>

#include "dos/backend.h"
#include "dos/stream_core.h"
#include "dos/termcaps.h"
#include "dos/tty_port.h"

namespace dos {

class TerminalBackend : public HostBackend {
 public:
  explicit TerminalBackend(ProgramTraits traits = {});
  ~TerminalBackend() override;  // restores the terminal when still set up

  // Why the program's screen cannot be drawn on its output (a sentence
  // without a capital), or empty when it can: the output is not a terminal,
  // or TERM names one that cannot place its cursor.
  std::string cannot_draw() const;

  // Takes the terminal: raw keys, the signal handlers that give it back on
  // every way out, and mouse reports once the program uses the mouse.
  // Nothing is drawn until the first present.
  void start() override;
  // Gives it back as found, the last screen left standing and the cursor
  // below it.
  void finish() override;

  void present(const Screen& screen) override;
  void wait(int timeout_ms) override;
  int spawn(const char* path, const char* const argv[]) override;
  void bell() override;
  bool mouse_present() override;
  void mouse_wanted() override;
  void delay_started(unsigned ms) override;
  int quiet_polls() override;

 private:
  // The tty's port; every write also keeps what a signal writes to give the
  // terminal back in step with the screen.
  class Port : public TtyPort {
   public:
    Port(TerminalBackend& backend);
    void write(std::string_view bytes) override;

   private:
    TerminalBackend& backend_;
  };

  // Ends the program (exit code 0) when its input, not a terminal, has ended
  // and it waits for a key with none left.
  void end_if_input_over(bool waiting);
  // Raw mode and mouse reports; the size asked, the screen to be drawn
  // whole and input decoded afresh (at the start, and after a child).
  void take_terminal();
  // The last screen left standing and the terminal modes as found; for a
  // child, with the signal keys off.
  void give_back_terminal(bool for_child = false);
  void sent_frame();  // keeps the signal's restore bytes current

  bool started_ = false;
  bool in_tty_ = false;
  bool mouse_ = false;     // the terminal reports the mouse
  bool mouse_on_ = false;  // and has been asked to, for a program that uses it
  bool delayed_ = false;   // a delay since the last poll
  TermCaps caps_;
  Port port_;
  StreamCore core_;
};

}  // namespace dos
