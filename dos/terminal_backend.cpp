#include "dos/terminal_backend.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "dos/exec.h"
#include "dos/tty.h"

namespace dos {

namespace {

StreamCore::Options core_options(const TermCaps& caps, bool utf8, bool in_tty,
                                 const ProgramTraits& traits) {
  StreamCore::Options o;
  o.render.esc_goes_back = traits.esc_goes_back;
  o.render.colors = caps.colors;
  o.render.utf8 = utf8;
  o.render.cursor_shapes = caps.cursor_shapes;
  o.render.erase_in_colour = caps.bce;
  o.input.utf8 = utf8;
  o.input.lf_is_enter = !in_tty;
  o.scripted = !in_tty;
  return o;
}

}  // namespace

TerminalBackend::Port::Port(TerminalBackend& backend)
    : TtyPort(STDIN_FILENO, STDOUT_FILENO), backend_(backend) {}

void TerminalBackend::Port::write(std::string_view bytes) {
  TtyPort::write(bytes);
  backend_.sent_frame();
}

TerminalBackend::TerminalBackend(ProgramTraits traits)
    : caps_(term_caps_from_environment()),
      port_(*this),
      core_(core_options(caps_, locale_is_utf8(), isatty(STDIN_FILENO), traits), port_,
            machine_input()) {}

std::string TerminalBackend::cannot_draw() const {
  if (!isatty(STDOUT_FILENO)) return "needs a terminal to draw on; standard output is not one";
  if (!caps_.cursor_addressing) {
    const char* term = getenv("TERM");
    return std::string("needs a terminal that can place its cursor; TERM=") + (term ? term : "") +
           " cannot";
  }
  return "";
}

TerminalBackend::~TerminalBackend() {
  if (started_) finish();
}

void TerminalBackend::start() {
  if (started_) return;
  in_tty_ = isatty(STDIN_FILENO);
  mouse_ = in_tty_ && isatty(STDOUT_FILENO) && caps_.mouse;
  tty_open(STDIN_FILENO, STDOUT_FILENO);
  started_ = true;
  take_terminal();
}

void TerminalBackend::take_terminal() {
  tty_enter_raw();
  // A program that does not use the mouse still turns off the reports a
  // child program that died may have left on.
  if (mouse_) port_.write(mouse_on_ ? kMouseOn : kMouseOff);
  tty_set_resume(mouse_on_ ? kMouseOn : "");
  sent_frame();
  // The terminal may have been someone else's: its size asked again, the
  // screen drawn whole at the next frame, input decoded afresh.
  int cols, rows;
  port_.size(cols, rows);
  core_.set_terminal_size(cols, rows);
  core_.invalidate();
  core_.reset_input();
  // A program that reads no mouse takes from the terminal only the keys it
  // asks for: the rest are there for the child it runs next.
  core_.read_by_key(in_tty_ && !mouse_on_);
}

void TerminalBackend::give_back_terminal(bool for_child) {
  core_.leave(!for_child);
  if (mouse_on_) port_.write(kMouseOff);
  if (for_child)
    tty_hand_over();
  else
    tty_leave_raw();
}

void TerminalBackend::finish() {
  if (!started_) return;
  give_back_terminal();
  tty_close();
  started_ = false;
}

void TerminalBackend::sent_frame() {
  // What a signal writes to give the terminal back: CAN first ends whatever
  // escape sequence a frame was in the middle of; then the pointer taken
  // off the screen, the modes reset and the cursor on a fresh line below the
  // last screen, for the shell's next words.
  std::string bytes = "\x18";
  bytes += core_.renderer().unpointer();
  bytes += "\x1b[0m";
  if (mouse_on_) bytes += kMouseOff;
  bytes += "\x1b[?25h";
  if (caps_.cursor_shapes) bytes += "\x1b[0 q";
  bytes += core_.renderer().to_fresh_line();
  tty_set_restore(bytes);
}

void TerminalBackend::present(const Screen& screen) { core_.present(screen); }

void TerminalBackend::end_if_input_over(bool waiting) {
  // Input that is not a terminal (a file, a pipe) and has ended brings no
  // key again: a program waiting for one ends as it would by its own way
  // out, so that a script or pipe it runs in terminates.
  if (port_.input_open() || in_tty_ || !waiting || !keyboard_empty()) return;
  std::exit(0);
}

void TerminalBackend::wait(int timeout_ms) {
  // A program waits for input at an idle poll, and at a poll after time spent
  // in delays (a flashing prompt); a look between the bytes of busy work
  // is no wait.
  const bool waiting = timeout_ms < 0 || (timeout_ms == 0 && delayed_);
  if (timeout_ms <= 0) delayed_ = false;
  end_if_input_over(waiting);
  if (core_.wait(timeout_ms) != StreamCore::WaitEnd::kInputEnded) return;
  end_if_input_over(waiting);
  // A terminal that hung up gives no key again. The kernel's SIGHUP
  // reaches only the foreground of the terminal's own session; any other
  // program reading it would otherwise wait for ever.
  if (in_tty_) raise(SIGHUP);
}

void TerminalBackend::delay_started(unsigned) { delayed_ = true; }

int TerminalBackend::quiet_polls() {
  // A poll after delays is a wait (see wait), never skipped.
  if (delayed_ || tty_wake_pending()) return 0;
  return core_.quiet_polls(port_.now_us());
}

int TerminalBackend::spawn(const char* path, const char* const argv[]) {
  // The child finds the terminal as a shell would leave it, but for the
  // signal keys (see tty_hand_over), with the keys typed ahead that this
  // program has not taken from it (see take_terminal). Keys it has taken but
  // not read are dropped: the child cannot have them, and once it has run
  // they are not this program's.
  give_back_terminal(true);
  drop_typeahead();
  const int result = exec_wait(path, argv);
  take_terminal();
  return result;
}

void TerminalBackend::bell() { port_.write("\a"); }

bool TerminalBackend::mouse_present() { return mouse_; }

void TerminalBackend::mouse_wanted() {
  // The terminal's reports are asked for by the first program call on the
  // driver, not at the start: a program that never uses the mouse (the
  // opener) leaves the terminal's mouse alone, and a shell it leaves behind
  // killed outright gets no reports.
  if (!mouse_ || mouse_on_) return;
  mouse_on_ = true;
  core_.read_by_key(false);
  port_.write(kMouseOn);
  tty_set_resume(kMouseOn);
  sent_frame();
}

int run_program(int (*program)(), ProgramTraits traits) {
  TerminalBackend backend(traits);
  // Escape sequences in a file, or on a terminal that would print them as
  // they come, are no screen: a failure of the setting, said before
  // anything is read or written.
  if (const std::string why = backend.cannot_draw(); !why.empty()) {
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    return 1;
  }
  return run_hosted(backend, program);
}

}  // namespace dos
