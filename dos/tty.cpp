#include "dos/tty.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace dos {

namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGABRT, SIGBUS, SIGFPE, SIGILL};

// What the signal handlers need, kept where they can reach it without locks.
int g_in = -1, g_out = -1;
struct termios g_saved;
struct termios g_raw;
bool g_have_saved = false;
std::atomic<bool> g_taken{false};  // the terminal is in our modes
std::atomic<bool> g_resized{false};
std::atomic<bool> g_repaint{false};
std::atomic<bool> g_output_gone{false};  // for good: see tty_write
int g_wake[2] = {-1, -1};
// The output again, opened non-blocking for the signal handlers alone (see
// signal_write); -1 when it could not be, or need not be (a regular file).
int g_out_signal = -1;
std::atomic<void (*)(int)> g_signal_hook{nullptr};

// How long a signal's way out may spend writing to a terminal that does not
// take the bytes (a frozen emulator, a stalled ssh client). Any terminal that
// reads at all takes the few hundred bytes in far less.
constexpr uint64_t kSignalWriteMs = 250;

// From a signal handler: what fits within kSignalWriteMs, never blocking.
// The handler's write must not wait on the terminal for good, or the signal
// never ends the program; the rest is dropped.
void signal_write(const char* s, size_t n) {
  const int fd = g_out_signal >= 0 ? g_out_signal : g_out;
  const uint64_t deadline = monotonic_ms() + kSignalWriteMs;
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    if (w > 0) {
      s += w;
      n -= static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    const uint64_t now = monotonic_ms();
    if (w == 0 || errno != EAGAIN || now >= deadline) return;
    struct pollfd p = {fd, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(deadline - now));
  }
}

// A descriptor of the output's own for signal_write: the terminal or pipe
// opened again, so that being non-blocking is this descriptor's alone and
// not that of the shell sharing the terminal. A regular file is never slow.
int open_signal_output(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) return -1;
  char path[32];
  snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return ::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// Two copies of each byte string: the one being written is never the one a
// signal may be reading.
struct Bytes {
  char data[2][512];
  std::atomic<int> len[2] = {0, 0};
  std::atomic<int> current{0};

  void set(std::string_view bytes) {
    const int next = 1 - current.load();
    const size_t n = std::min(bytes.size(), sizeof data[next]);
    memcpy(data[next], bytes.data(), n);
    len[next] = static_cast<int>(n);
    current = next;
  }
  // From a signal handler.
  void write_out() const {
    const int i = current.load();
    signal_write(data[i], static_cast<size_t>(len[i].load()));
  }
};
Bytes g_restore, g_resume;

void wake() {
  if (g_wake[1] >= 0) {
    char c = 'W';
    ssize_t ignored = ::write(g_wake[1], &c, 1);
    (void)ignored;
  }
}

pid_t g_parent = 0;                      // the parent when the terminal was opened
std::atomic<bool> g_handed_over{false};  // to a child, the signal keys off

// The modes a signal gives back: those found at the start. A program that
// another one handed the terminal to found the signal keys and echo off (see
// tty_hand_over); if that parent is gone, killed outright, they go to the
// shell, which wants them on.
struct termios modes_to_give_back() {
  struct termios modes = g_saved;
  if (getppid() != g_parent && (modes.c_lflag & ICANON)) modes.c_lflag |= ISIG | ECHO;
  return modes;
}

// From a signal handler. With the parent gone the shell may have taken the
// terminal back already, leaving this process in the background: with
// SIGTTOU blocked the modes still go back instead of the change being
// refused.
void give_back_modes() {
  if (!g_have_saved) return;
  const struct termios modes = modes_to_give_back();
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetattr(g_in, TCSANOW, &modes);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Gives the terminal back from a signal handler: async-signal-safe calls
// only.
void emergency_restore() {
  if (!g_taken.exchange(false)) return;
  g_restore.write_out();
  give_back_modes();
}

// Stopped from outside (a key stops nothing in raw mode): the shell gets its
// terminal back, and the program takes it again when continued.
//
// Handed over to a child, the program stops with the child (see
// exec_pass_signal): the child has given its screen back, and the modes go
// back as they were found. When continued, the child takes the terminal
// again itself.
void on_stop(int sig) {
  const int saved_errno = errno;
  const bool taken = g_taken.load();
  void (*hook)(int) = g_signal_hook.load();
  if (hook) hook(sig);
  if (g_handed_over.load()) give_back_modes();
  emergency_restore();
  struct sigaction sa, old;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = SIG_DFL;
  sigaction(sig, &sa, &old);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  // Continued.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  sigaction(sig, &old, nullptr);
  if (hook) hook(SIGCONT);
  if (taken) {
    if (g_have_saved) tcsetattr(g_in, TCSANOW, &g_raw);
    g_resume.write_out();
    g_taken = true;
    g_repaint = true;
    wake();
  }
  errno = saved_errno;
}

void on_fatal_signal(int sig) {
  const int saved_errno = errno;
  if (void (*hook)(int) = g_signal_hook.load()) hook(sig);
  // Handed over to a child, which has given its own screen back by now:
  // only the modes are still to come back.
  if (g_handed_over.exchange(false)) give_back_modes();
  emergency_restore();
  errno = saved_errno;
  // The handler was reset on entry (SA_RESETHAND): this ends the process
  // as the signal would have.
  raise(sig);
}

void on_winch(int) {
  const int saved_errno = errno;
  g_resized = true;
  wake();
  errno = saved_errno;
}

void install_handlers() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_fatal_signal;
  sa.sa_flags = SA_RESETHAND;
  for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
  sa.sa_handler = on_winch;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = on_stop;
  sigaction(SIGTSTP, &sa, nullptr);
  // Output that cannot be written is dropped; dying of it would leave the
  // keyboard raw. The back end ends the program itself once it is gone for
  // good (tty_output_gone).
  sa.sa_handler = SIG_IGN;
  sa.sa_flags = 0;
  sigaction(SIGPIPE, &sa, nullptr);
}

}  // namespace

void tty_default_handlers() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = SIG_DFL;
  for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
  sigaction(SIGWINCH, &sa, nullptr);
  sigaction(SIGTSTP, &sa, nullptr);
  sigaction(SIGPIPE, &sa, nullptr);
}

void tty_open(int in_fd, int out_fd) {
  g_in = in_fd;
  g_out = out_fd;
  g_out_signal = open_signal_output(out_fd);
  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  g_have_saved = isatty(in_fd) && tcgetattr(in_fd, &g_saved) == 0;
  g_parent = getppid();
  g_resized = false;
  g_repaint = false;
  install_handlers();
}

void tty_close() {
  tty_default_handlers();
  for (int* fd : {&g_wake[0], &g_wake[1], &g_out_signal}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  g_have_saved = false;
}

void tty_set_signal_hook(void (*hook)(int sig)) { g_signal_hook = hook; }

void tty_enter_raw(bool raw_output) {
  if (g_have_saved) {
    struct termios raw = g_saved;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    if (raw_output) raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_raw = raw;
    tcsetattr(g_in, TCSANOW, &raw);
  }
  g_handed_over = false;
  g_taken = true;
}

void tty_leave_raw() {
  g_taken = false;
  g_handed_over = false;
  if (g_have_saved) tcsetattr(g_in, TCSADRAIN, &g_saved);
}

void tty_hand_over() {
  g_taken = false;
  if (!g_have_saved) return;
  g_handed_over = true;
  struct termios modes = g_saved;
  modes.c_lflag &= ~(ISIG | ECHO);
  tcsetattr(g_in, TCSADRAIN, &modes);
}

void tty_set_restore(std::string_view bytes) { g_restore.set(bytes); }
void tty_set_resume(std::string_view bytes) { g_resume.set(bytes); }

int tty_wake_fd() { return g_wake[0]; }

namespace {

TtyWake take_wake_flags() {
  // Read before they are exchanged: a busy program asks at every byte it
  // writes, and a locked exchange each time would cost more than the byte.
  TtyWake w;
  w.resized = g_resized.load(std::memory_order_relaxed) && g_resized.exchange(false);
  w.repaint = g_repaint.load(std::memory_order_relaxed) && g_repaint.exchange(false);
  return w;
}

}  // namespace

bool tty_wake_pending() {
  return g_resized.load(std::memory_order_relaxed) || g_repaint.load(std::memory_order_relaxed);
}

TtyWake tty_drain_wake() {
  if (g_wake[0] >= 0) {
    char drain[64];
    while (::read(g_wake[0], drain, sizeof drain) > 0) {
    }
  }
  return take_wake_flags();
}

void tty_write(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        struct pollfd p = {fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      // A pipe whose reader closed, a terminal that hung up: nothing will
      // be seen again. Only noted: a signal's restore writes here too.
      if (errno == EPIPE || errno == EIO) g_output_gone = true;
      return;
    }
    if (w == 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

bool tty_output_gone() { return g_output_gone.load(std::memory_order_relaxed); }

bool tty_output_gone(short out_revents) {
  if (out_revents & (POLLERR | POLLHUP)) g_output_gone = true;
  return tty_output_gone();
}

bool tty_size(int fd, TtySize& size) {
  struct winsize ws;
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  size.cols = ws.ws_col;
  size.rows = ws.ws_row;
  size.cell_w = size.cell_h = 0;
  if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
    size.cell_w = ws.ws_xpixel / ws.ws_col;
    size.cell_h = ws.ws_ypixel / ws.ws_row;
  }
  return true;
}

bool locale_is_utf8() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc != static_cast<locale_t>(0)) {
    const bool utf8 = strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
    freelocale(loc);
    return utf8;
  }
  // A locale the system does not have: judge by its name.
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = getenv(var);
    if (v && *v) return strcasestr(v, "utf-8") || strcasestr(v, "utf8");
  }
  return false;
}

uint64_t monotonic_us() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000 + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

}  // namespace dos
