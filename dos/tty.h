// The terminal device itself, for every program that takes it (the DOS
// machine's terminal back end and the picture viewer): raw mode, the way back
// on every way out (signals included), the wake pipe the signal handlers
// write to, the locale and the size. POSIX only: a back end without a tty
// (the web) does not use it.
//
// One process holds the terminal at a time, so the state is the process's:
//   tty_open(in, out);          // modes saved, handlers installed, wake pipe open
//   tty_enter_raw(...);         // raw keys; a fatal signal now restores first
//   tty_set_restore(bytes);     // what a signal writes before the modes go back
//   ... poll tty_wake_fd() with the input; tty_drain_wake() after it woke ...
//   tty_leave_raw();            // modes as found (a child, or the end)
//   tty_close();                // handlers removed, pipe closed
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dos {

// Saves the input terminal's modes (when it is one), installs the handlers
// of the fatal signals, the resize and the stop, and opens the wake pipe.
void tty_open(int in_fd, int out_fd);
// Removes the handlers and closes the pipe; the modes are no longer kept.
void tty_close();
// Every signal tty_open handles back to its default: for a child program
// between fork and exec.
void tty_default_handlers();

// Called first by the handler of a fatal signal or a stop, with the signal,
// before the terminal is given back, and with SIGCONT when continued after
// the stop (async-signal-safe code only): how program execution ends or
// stops a child with its parent.
void tty_set_signal_hook(void (*hook)(int sig));

// Raw mode: bytes as typed, no echo, no signals from keys. raw_output also
// stops the line discipline turning LF into CR LF. From now a fatal signal
// or a stop writes the restore bytes and gives the modes back first.
// The modes given back are those found at tty_open, with the signal keys
// and echo on again when they were found off by a hand-over whose parent
// has since gone (killed outright): then they go to the shell.
void tty_enter_raw(bool raw_output = false);
// The modes as found, once the output written so far has gone. Nothing is
// written: the caller says goodbye to the terminal itself first.
void tty_leave_raw();
// The modes as found but with the signal keys and echo off, for a child
// program that is about to start: Ctrl+C or Ctrl+\ typed before it has set
// its own modes reach it as keys instead of ending it and its parent, and
// no key typed meanwhile is echoed onto the screen.
void tty_hand_over();

// The bytes a signal writes before the modes go back (at most 511), and the
// ones written when the program is continued after a stop, before it draws
// again. Safe to call at any moment: a signal sees the old bytes or the new.
// A signal writes them without blocking and for a moment at most: a
// terminal that has stopped reading loses them but cannot hold the signal.
void tty_set_restore(std::string_view bytes);
void tty_set_resume(std::string_view bytes);

// Readable after a resize, or when the program was continued after a stop
// (the terminal was someone else's meanwhile); -1 without a pipe.
int tty_wake_fd();
// Empties the pipe; the flags say what happened since the last time.
struct TtyWake {
  bool resized = false;
  bool repaint = false;  // the screen was someone else's: draw all of it
};
TtyWake tty_drain_wake();
// Whether a signal has set either flag, without taking it: cheap enough for
// a busy program's every frame.
bool tty_wake_pending();

// Writes all of it, waiting when the terminal is slow, giving up when it is
// gone. Async-signal-safe.
void tty_write(int fd, const char* data, size_t n);
// Whether the output has stopped taking bytes for good: a write found the
// reader of its pipe gone (EPIPE) or its terminal gone (EIO). A program
// then raises SIGHUP at its next wait, as for a terminal that hung up,
// instead of going on unseen.
bool tty_output_gone();
// The same, also noting what a poll that watched the output (asking for no
// events) found: an error or a hang-up there is the same end.
bool tty_output_gone(short out_revents);

struct TtySize {
  int cols = 0, rows = 0;
  int cell_w = 0, cell_h = 0;  // pixels of one cell; 0 when the terminal does not say
};
// The size of the terminal on fd; false when fd is not one that knows.
bool tty_size(int fd, TtySize& size);

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) is UTF-8, judged by the
// name when the system does not have the locale.
bool locale_is_utf8();

// The monotonic clock.
uint64_t monotonic_us();
inline uint64_t monotonic_ms() { return monotonic_us() / 1000; }

}  // namespace dos
