#include "dos/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "dos/append.h"
#include "dos/exec.h"
#include "dos/termcaps.h"
#include "dos/tty.h"

namespace dos {

namespace {

StreamCore::Options core_options(const TermCaps& caps, bool utf8, bool in_tty) {
  StreamCore::Options o;
  o.render.colors = caps.colors;
  o.render.utf8 = utf8;
  o.render.cursor_shapes = caps.cursor_shapes;
  o.render.erase_in_colour = caps.bce;
  o.input.utf8 = utf8;
  o.input.lf_is_enter = !in_tty;
  return o;
}

}  // namespace

TerminalBackend::TerminalBackend()
    : caps_(term_caps_from_environment()),
      core_(core_options(caps_, locale_is_utf8(), isatty(STDIN_FILENO))) {}

TerminalBackend::~TerminalBackend() {
  if (started_) finish();
}

void TerminalBackend::start() {
  if (started_) return;
  in_tty_ = isatty(STDIN_FILENO);
  const char* term = getenv("TERM");
  mouse_ = in_tty_ && isatty(STDOUT_FILENO) && term && *term && strcmp(term, "linux") != 0 &&
           strcmp(term, "dumb") != 0;
  tty_open(STDIN_FILENO, STDOUT_FILENO);
  started_ = true;
  take_terminal();
}

void TerminalBackend::take_terminal() {
  tty_enter_raw();
  if (mouse_) {
    out_ += kMouseOn;
    write_out();
    tty_set_resume(kMouseOn);
  } else {
    tty_set_resume("");
  }
  sent_frame();
  // The terminal may have been someone else's: its size asked again, the
  // screen drawn whole at the next frame, input decoded afresh.
  int cols, rows;
  query_size(cols, rows);
  core_.set_terminal_size(cols, rows);
  core_.invalidate();
  core_.reset_input();
}

void TerminalBackend::give_back_terminal(bool for_child) {
  core_.leave(out_);
  write_out();
  if (mouse_) {
    out_ += kMouseOff;
    write_out();
  }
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

void TerminalBackend::query_size(int& cols, int& rows) {
  TtySize size;
  cols = rows = 0;
  for (int fd : {STDOUT_FILENO, STDIN_FILENO}) {
    if (tty_size(fd, size)) {
      cols = size.cols;
      rows = size.rows;
      return;
    }
  }
}

void TerminalBackend::write_out() {
  if (!out_.empty()) tty_write(STDOUT_FILENO, out_.data(), out_.size());
  out_.clear();
}

void TerminalBackend::sent_frame() {
  // What a signal writes to give the terminal back: CAN first ends whatever
  // escape sequence a frame was in the middle of; then the pointer taken
  // off the screen, the modes reset and the cursor below the last screen.
  std::string bytes = "\x18";
  bytes += core_.renderer().unpointer();
  bytes += "\x1b[0m";
  if (mouse_) bytes += kMouseOff;
  bytes += "\x1b[?25h";
  if (caps_.cursor_shapes) bytes += "\x1b[0 q";
  bytes += "\x1b[";
  append_int(bytes, core_.renderer().last_cursor_row());
  bytes += "H\r\n";
  tty_set_restore(bytes);
}

void TerminalBackend::take_wake_flags(uint64_t now_ms) {
  const TtyWake w = tty_take_wake_flags();
  int cols, rows;
  if (w.resized) {
    query_size(cols, rows);
    core_.resized(cols, rows, now_ms);
  }
  if (w.repaint) core_.invalidate();
  if (core_.settle_due(now_ms)) {
    query_size(cols, rows);
    core_.settled(cols, rows);
  }
}

void TerminalBackend::present(const Screen& screen) {
  // One clock read a poll: it serves the look at the input that follows
  // (see StreamCore::presented_ms).
  const uint64_t now = coarse_ms();
  // A program busy between its polls still gets a resize at its next frame.
  take_wake_flags(now);
  core_.present(screen, now, out_);
  if (!out_.empty()) {
    write_out();
    sent_frame();
    end_if_output_gone();
  }
}

void TerminalBackend::end_if_output_gone() {
  // Output nobody will see again is the terminal hanging up, as far as this
  // program goes: it ends the way it would then.
  if (tty_output_gone()) raise(SIGHUP);
}

TerminalBackend::Woken TerminalBackend::sleep(int64_t t) {
  const struct timespec span = {static_cast<time_t>(t / 1000000),
                                static_cast<long>(t % 1000000) * 1000};
  struct pollfd fds[3];
  int nfds = 0;
  int in_index = -1, wake_index = -1, out_index = -1;
  if (in_open_) {
    in_index = nfds;
    fds[nfds++] = {STDIN_FILENO, POLLIN, 0};
  }
  // The output asked for nothing: the poll wakes only when it is gone.
  if (out_open_) {
    out_index = nfds;
    fds[nfds++] = {STDOUT_FILENO, 0, 0};
  }
  if (tty_wake_fd() >= 0) {
    wake_index = nfds;
    fds[nfds++] = {tty_wake_fd(), POLLIN, 0};
  }
  const int r = ::ppoll(fds, static_cast<nfds_t>(nfds), t < 0 ? nullptr : &span, nullptr);
  if (r < 0) return errno == EINTR ? Woken::kInterrupted : Woken::kError;
  if (out_index >= 0 && (fds[out_index].revents & POLLNVAL)) out_open_ = false;
  if (out_index >= 0 && tty_output_gone(fds[out_index].revents)) return Woken::kNothing;
  if (wake_index >= 0 && (fds[wake_index].revents & POLLIN)) return Woken::kSignal;
  if (in_index >= 0 && (fds[in_index].revents & POLLNVAL)) {
    in_open_ = false;
    return Woken::kNothing;
  }
  if (in_index >= 0 && (fds[in_index].revents & (POLLIN | POLLHUP | POLLERR))) return Woken::kInput;
  return Woken::kNothing;
}

void TerminalBackend::on_wake() {
  const TtyWake w = tty_drain_wake();
  int cols, rows;
  query_size(cols, rows);
  core_.resized(cols, rows, monotonic_ms());
  if (w.repaint) core_.invalidate();
  core_.redraw(out_);
  write_out();
  sent_frame();
}

bool TerminalBackend::on_input(bool& fed) {
  uint8_t buf[4096];
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    if (n < 0 && errno == EAGAIN) return true;
    fed = core_.input_ended() || fed;
    return false;
  }
  fed = core_.input(buf, static_cast<size_t>(n), monotonic_ms()) || fed;
  return true;
}

void TerminalBackend::end_if_input_over(bool waiting) {
  // Input that is not a terminal (a file, a pipe) and has ended brings no
  // key again: a program waiting for one ends as it would by its own way
  // out, so that a script or pipe it runs in terminates.
  if (in_open_ || in_tty_ || !waiting || !keyboard_empty()) return;
  std::exit(0);
}

void TerminalBackend::wait(int timeout_ms) {
  // A program waits for input at an idle poll, and at a poll after time spent
  // in delays (a flashing prompt); a look between the bytes of busy work
  // is no wait.
  const bool waiting = timeout_ms < 0 || (timeout_ms == 0 && delayed_);
  if (timeout_ms <= 0) delayed_ = false;
  end_if_input_over(waiting);
  if (timeout_ms != 0) {
    core_.flush(out_);
    if (!out_.empty()) {
      write_out();
      sent_frame();
    }
  }
  end_if_output_gone();
  const uint64_t start = timeout_ms == 0 ? core_.presented_ms() : monotonic_ms();
  if (!core_.begin_wait(timeout_ms, start)) return;
  bool fed = false;
  for (;;) {
    const uint64_t now_us = monotonic_us();
    fed = core_.expire(now_us / 1000) || fed;
    if (core_.wait_over(fed, now_us / 1000)) break;
    const Woken woken = sleep(core_.sleep_us(now_us));
    end_if_output_gone();
    if (woken == Woken::kError) break;
    if (woken == Woken::kInterrupted) continue;
    if (woken == Woken::kSignal) {
      on_wake();
      // Back to the program, whose next poll comes after the resizing.
      break;
    }
    if (woken == Woken::kInput && !on_input(fed)) in_open_ = false;
    if (!in_open_) end_if_input_over(waiting);
    // A terminal that hung up gives no key again. The kernel's SIGHUP
    // reaches only the foreground of the terminal's own session; any other
    // program reading it would otherwise wait for ever.
    if (!in_open_ && in_tty_) raise(SIGHUP);
    if (timeout_ms == 0) break;  // one look only
  }
  core_.end_wait(fed);
}

void TerminalBackend::delay_started(unsigned) { delayed_ = true; }

bool TerminalBackend::poll_quiet() {
  // A poll after delays is a wait (see wait), never skipped.
  return !delayed_ && !tty_wake_pending() && core_.quiet(coarse_ms());
}

int TerminalBackend::spawn(const char* path, const char* const argv[]) {
  if (!path || !*path || strchr(path, '/')) return -1;
  const std::string program = std::string("./") + path;

  // The child finds the terminal as a shell would leave it, but for the
  // signal keys (see tty_hand_over). Keys this program has not read are
  // dropped: the child cannot have them, and once it has run they are not
  // this program's.
  give_back_terminal(true);
  drop_typeahead();
  const int result = exec_wait(program.c_str(), argv);
  take_terminal();
  return result;
}

void TerminalBackend::bell() { tty_write(STDOUT_FILENO, "\a", 1); }

bool TerminalBackend::mouse_present() { return mouse_; }

int run_on_terminal(int (*program)()) {
  TerminalBackend backend;
  return run_hosted(backend, program);
}

}  // namespace dos
