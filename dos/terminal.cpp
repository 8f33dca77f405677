#include "dos/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>

extern char** environ;

namespace dos {

namespace {

// What the signal handlers need, kept where they can reach it without locks.
struct termios g_saved;
struct termios g_raw;
bool g_have_saved = false;
std::atomic<bool> g_taken{false};  // the terminal is in our modes
std::atomic<bool> g_mouse_on{false};
std::atomic<int> g_cursor_row{1};
std::atomic<bool> g_resized{false};
std::atomic<bool> g_repaint{false};  // the terminal was someone else's meanwhile
// The bytes that take the mouse pointer off the screen (see
// Renderer::unpointer), kept current at every frame.
char g_unpointer[64];
std::atomic<int> g_unpointer_len{0};
bool g_cursor_shapes = true;
int g_wake[2] = {-1, -1};
TerminalBackend* g_backend = nullptr;
std::atomic<pid_t> g_child{0};  // the child program being waited for

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGABRT, SIGBUS, SIGFPE, SIGILL};

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

void raw_write(const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        struct pollfd p = {STDOUT_FILENO, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return;
    }
    s += w;
    n -= static_cast<size_t>(w);
  }
}

// Gives the terminal back from a signal handler: async-signal-safe calls
// only. CAN first ends whatever escape sequence a frame was in the middle
// of.
void emergency_restore() {
  if (!g_taken.exchange(false)) return;
  char buf[256];
  int n = 0;
  auto add = [&](const char* s) {
    while (*s && n < static_cast<int>(sizeof buf)) buf[n++] = *s++;
  };
  add("\x18");
  const int un = g_unpointer_len.load();
  for (int i = 0; i < un && n < static_cast<int>(sizeof buf); ++i) buf[n++] = g_unpointer[i];
  add("\x1b[0m");
  if (g_mouse_on.load()) add(kMouseOff);
  add("\x1b[?25h");
  if (g_cursor_shapes) add("\x1b[0 q");
  add("\x1b[");
  char digits[12];
  int d = 0;
  int row = g_cursor_row.load();
  do {
    digits[d++] = static_cast<char>('0' + row % 10);
    row /= 10;
  } while (row > 0 && d < 11);
  while (d > 0 && n < static_cast<int>(sizeof buf)) buf[n++] = digits[--d];
  add("H\r\n");
  raw_write(buf, static_cast<size_t>(n));
  if (g_have_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

void wake() {
  if (g_wake[1] >= 0) {
    char c = 'W';
    ssize_t ignored = ::write(g_wake[1], &c, 1);
    (void)ignored;
  }
}

// Stopped from outside (Ctrl+Z stops nothing: it is byte 26): the shell
// gets its terminal back, and the program takes it again when continued.
void on_stop(int sig) {
  const int saved_errno = errno;
  const bool taken = g_taken.load();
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
  if (taken) {
    if (g_have_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_raw);
    if (g_mouse_on.load()) raw_write(kMouseOn, sizeof kMouseOn - 1);
    g_taken = true;
    g_repaint = true;
    wake();
  }
  errno = saved_errno;
}

void on_fatal_signal(int sig) {
  const int saved_errno = errno;
  // A child program running in the terminal ends with its parent, else it
  // would go on as an orphan sharing the terminal with the shell. It gives
  // the terminal back itself; a moment's wait lets it.
  const pid_t child = g_child.load();
  if (child > 0) {
    const bool passes_on = sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT;
    kill(child, passes_on ? sig : SIGTERM);
    for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) == 0; ++i) {
      struct timespec pause = {0, 10 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
  }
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
}

void remove_handlers() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = SIG_DFL;
  for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
  sigaction(SIGWINCH, &sa, nullptr);
  sigaction(SIGTSTP, &sa, nullptr);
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

bool term_is(const char* name) {
  const char* t = getenv("TERM");
  return t && strcmp(t, name) == 0;
}

uint64_t monotonic_us() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000 + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

uint64_t monotonic_ms() { return monotonic_us() / 1000; }

// The clock a busy program's polls go by, to merge frames and space its looks
// at the input: read at every byte of a streaming piece, where the precise
// clock would cost more than the byte. The coarse clock is the kernel's last
// tick (a few milliseconds), read without asking the hardware.
uint64_t coarse_ms() {
#ifdef CLOCK_MONOTONIC_COARSE
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
#else
  return monotonic_ms();
#endif
}

// A click whose press and release come in together, or before the program
// has read the buttons, would be gone before the program looks: the release
// waits until the program has read the press once, or kClickMs from the
// press, about as long as a finger holds a button.
constexpr uint64_t kClickMs = 150;

uint64_t click_due(const HeldClick& click) { return click.press_ms + kClickMs; }

// Whether a report with these buttons must wait: it lets go of a button
// the program has not seen down, and the press is recent.
bool must_wait(const HeldClick& click, int buttons) {
  return (mouse_unread() & ~buttons) != 0 && monotonic_ms() < click_due(click);
}

class FeedSink : public InputSink {
 public:
  explicit FeedSink(HeldClick& click) : click_(click) {}
  void key(uint8_t byte) override {
    feed_key(byte);
    fed = true;
  }
  void extended(uint8_t scan) override {
    feed_extended(scan);
    fed = true;
  }
  void mouse(int col, int row, int buttons) override {
    fed = true;
    // Behind a held release, later reports wait too, the last one standing
    // for them all.
    if (click_.held || must_wait(click_, buttons)) {
      click_.held = true;
      click_.col = col;
      click_.row = row;
      click_.buttons = buttons;
      return;
    }
    const int before = mouse_unread();
    feed_mouse(col, row, buttons);
    if ((mouse_unread() & ~before) != 0) click_.press_ms = monotonic_ms();
  }
  bool fed = false;

 private:
  HeldClick& click_;
};

Renderer::Options renderer_options(bool utf8) {
  Renderer::Options o;
  o.colors = detect_color_depth(getenv("COLORTERM"), getenv("TERM"));
  o.utf8 = utf8;
  // The Linux console reads CSI q as its keyboard lights.
  o.cursor_shapes = !term_is("linux");
  // GNU screen erases in the default colours unless told otherwise; tmux,
  // which may call itself screen too, does not.
  const char* term = getenv("TERM");
  o.erase_in_colour = !(term && strncmp(term, "screen", 6) == 0 && !getenv("TMUX"));
  return o;
}

}  // namespace

TerminalBackend::TerminalBackend() : utf8_(locale_is_utf8()), renderer_(renderer_options(utf8_)) {}

TerminalBackend::~TerminalBackend() {
  if (started_) finish();
}

void TerminalBackend::start() {
  if (started_) return;
  in_tty_ = isatty(STDIN_FILENO);
  out_tty_ = isatty(STDOUT_FILENO);
  const char* term = getenv("TERM");
  mouse_ = in_tty_ && out_tty_ && term && *term && !term_is("linux") && !term_is("dumb");
  InputDecoder::Options dopt;
  dopt.utf8 = utf8_;
  dopt.lf_is_enter = !in_tty_;
  decoder_ = InputDecoder(dopt);
  g_cursor_shapes = !term_is("linux");

  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  g_have_saved = in_tty_ && tcgetattr(STDIN_FILENO, &g_saved) == 0;
  g_backend = this;
  install_handlers();
  started_ = true;
  query_size();
  enter_modes();
}

void TerminalBackend::enter_modes() {
  if (g_have_saved) {
    struct termios raw = g_saved;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_raw = raw;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  if (mouse_) {
    write_out(kMouseOn);
    g_mouse_on = true;
  }
  g_taken = true;
}

void TerminalBackend::leave_modes() {
  g_taken = false;
  std::string out;
  if (g_mouse_on.exchange(false)) out += kMouseOff;
  write_out(out);
  if (g_have_saved) tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
}

void TerminalBackend::finish() {
  if (!started_) return;
  flush_frame();
  std::string out;
  renderer_.leave(out);
  write_out(out);
  leave_modes();
  remove_handlers();
  for (int& fd : g_wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  g_have_saved = false;
  g_backend = nullptr;
  started_ = false;
}

void TerminalBackend::query_size() {
  struct winsize ws;
  for (int fd : {STDOUT_FILENO, STDIN_FILENO}) {
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      renderer_.set_terminal_size(ws.ws_col, ws.ws_row);
      return;
    }
  }
  renderer_.set_terminal_size(0, 0);
}

void TerminalBackend::resized() {
  query_size();
  settle_ms_ = monotonic_ms() + kSettleMs;
}

void TerminalBackend::settle() {
  // A terminal applies a resize when it gets to it, and output written in
  // between may land on the old size: once the resizing has stopped, the
  // whole screen is drawn once more.
  if (settle_ms_ == 0 || monotonic_ms() < settle_ms_) return;
  settle_ms_ = 0;
  query_size();
  renderer_.invalidate();
}

void TerminalBackend::write_out(const std::string& bytes) {
  if (!bytes.empty()) raw_write(bytes.data(), bytes.size());
}

void TerminalBackend::present(const Screen& screen) {
  // A program busy between its polls still gets a resize at its next frame.
  // The flags are only read at first: a locked exchange on every byte of a
  // streaming piece would cost more than the byte.
  if (g_resized.load(std::memory_order_relaxed) && g_resized.exchange(false)) resized();
  if (g_repaint.load(std::memory_order_relaxed) && g_repaint.exchange(false))
    renderer_.invalidate();
  settle();
  next_ = screen;
  // A busy program (an ANSI piece streaming, a byte then a key test) would
  // have a frame drawn for every byte; frames closer together than
  // kFrameMs are merged, and the last one is sent before the program waits,
  // runs a child or ends. The clock read here serves the poll's look at the
  // input that follows (see wait).
  const uint64_t now = coarse_ms();
  presented_ms_ = now;
  presented_ = true;
  if (now < next_frame_ms_) {
    frame_pending_ = true;
    return;
  }
  send_frame();
  next_frame_ms_ = now + kFrameMs;
}

void TerminalBackend::flush_frame() {
  if (frame_pending_) send_frame();
}

void TerminalBackend::send_frame() {
  frame_pending_ = false;
  memcpy(last_cells_, next_.cells, sizeof last_cells_);
  last_ = next_;
  last_.cells = last_cells_;
  have_last_ = true;
  out_.clear();
  renderer_.frame(last_, out_);
  write_out(out_);
  g_cursor_row = renderer_.last_cursor_row();
  const std::string un = renderer_.unpointer();
  g_unpointer_len = 0;
  if (un.size() <= sizeof g_unpointer) {
    memcpy(g_unpointer, un.data(), un.size());
    g_unpointer_len = static_cast<int>(un.size());
  }
}

bool TerminalBackend::read_input(bool& fed) {
  uint8_t buf[4096];
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  FeedSink sink(click_);
  if (n <= 0) {
    if (n < 0 && errno == EAGAIN) return true;
    decoder_.expire(sink);
    fed = fed || sink.fed;
    return false;
  }
  decoder_.feed(buf, static_cast<size_t>(n), sink);
  if (decoder_.pending()) esc_deadline_ = monotonic_ms() + InputDecoder::kEscTimeoutMs;
  fed = fed || sink.fed;
  return true;
}

bool TerminalBackend::release_click() {
  if (!click_.held) return false;
  if (must_wait(click_, click_.buttons)) return false;
  click_.held = false;
  feed_mouse(click_.col, click_.row, click_.buttons);
  return true;
}

void TerminalBackend::wait(int timeout_ms) {
  // The poll's own clock read, when the screen was presented just before.
  const bool presented = presented_;
  presented_ = false;
  if (timeout_ms != 0) flush_frame();
  if (release_click()) {
    idle_looks_ = kIdleLooks;
    return;
  }
  if (timeout_ms < 0) {
    // A poll is judged idle when nothing changed since the previous one, but
    // the program may have done work the machine cannot see in between
    // (read its data file up to an end marker, then emptied the keyboard)
    // and have more to do: the first few idle waits after work or input
    // only look, without sleeping.
    if (idle_looks_ > 0) {
      --idle_looks_;
      return;
    }
    // From then on an idle program waits for input only, however long: it
    // wakes once a key, never to find nothing. The back end's own deadlines
    // (the screen drawn once more after a resize, the rest of an escape
    // sequence, a held click's release) end the wait too.
    if (settle_ms_ != 0) {
      const uint64_t now = monotonic_ms();
      timeout_ms = settle_ms_ > now ? int(settle_ms_ - now) : 1;
    }
  } else {
    idle_looks_ = kIdleLooks;
  }
  if (timeout_ms == 0) {
    // A busy program looks at its input after every byte it writes; the
    // terminal is asked at most once a millisecond.
    const uint64_t now = presented ? presented_ms_ : coarse_ms();
    if (now < next_look_ms_ && !decoder_.pending()) return;
    next_look_ms_ = now + 1;
  }
  const uint64_t start = monotonic_ms();
  uint64_t deadline = timeout_ms < 0 ? UINT64_MAX : start + static_cast<uint64_t>(timeout_ms);
  // A held release is let go at its time even while the program waits.
  if (click_.held && timeout_ms != 0) deadline = std::min(deadline, click_due(click_));
  bool fed = false;
  for (;;) {
    const uint64_t now = monotonic_ms();
    if (decoder_.pending() && now >= esc_deadline_) {
      FeedSink sink(click_);
      decoder_.expire(sink);
      fed = fed || sink.fed;
    }
    // A look (timeout 0) still reads what is waiting: a program busy
    // writing, polling with kbhit between bytes, must see the key.
    if (fed || (now >= deadline && timeout_ms != 0)) break;
    // A look that starts a millisecond late must not wait at all, let alone
    // without end.
    // Counted in microseconds to the millisecond the deadline names: a
    // wait in whole milliseconds would end up to one late each time, and an
    // animation of many short delays would run that much slow.
    const uint64_t now_us = monotonic_us();
    auto until = [now_us](uint64_t ms) -> int64_t {
      return ms * 1000 > now_us ? static_cast<int64_t>(ms * 1000 - now_us) : 0;
    };
    int64_t t = deadline == UINT64_MAX ? -1 : until(deadline);
    if (decoder_.pending()) {
      const int64_t esc = until(esc_deadline_);
      if (t < 0 || esc < t) t = esc;
    }
    const struct timespec span = {static_cast<time_t>(t / 1000000),
                                  static_cast<long>(t % 1000000) * 1000};
    struct pollfd fds[2];
    int nfds = 0;
    int in_index = -1, wake_index = -1;
    if (in_open_) {
      in_index = nfds;
      fds[nfds++] = {STDIN_FILENO, POLLIN, 0};
    }
    if (g_wake[0] >= 0) {
      wake_index = nfds;
      fds[nfds++] = {g_wake[0], POLLIN, 0};
    }
    int r = ::ppoll(fds, static_cast<nfds_t>(nfds), t < 0 ? nullptr : &span, nullptr);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (wake_index >= 0 && (fds[wake_index].revents & POLLIN)) {
      char drain[64];
      while (::read(g_wake[0], drain, sizeof drain) > 0) {
      }
      g_resized = false;
      resized();
      if (g_repaint.exchange(false)) renderer_.invalidate();
      if (have_last_) {
        out_.clear();
        renderer_.frame(last_, out_);
        write_out(out_);
      }
      // Back to the program, whose next poll comes after the resizing.
      break;
    }
    if (in_index >= 0 && (fds[in_index].revents & POLLNVAL)) {
      in_open_ = false;
    } else if (in_index >= 0 && (fds[in_index].revents & (POLLIN | POLLHUP | POLLERR))) {
      if (!read_input(fed)) in_open_ = false;
    }
    // A terminal that hung up gives no key again. The kernel's SIGHUP
    // reaches only the foreground of the terminal's own session; any other
    // program reading it would otherwise wait for ever.
    if (!in_open_ && in_tty_) raise(SIGHUP);
    if (timeout_ms == 0) break;  // one look only
  }
  if (fed) idle_looks_ = kIdleLooks;
}

uint64_t TerminalBackend::now_ms() { return monotonic_ms(); }

int TerminalBackend::spawn(const char* path, const char* const argv[]) {
  if (!path || !*path || strchr(path, '/')) return -1;
  const std::string program = std::string("./") + path;
  flush_frame();

  // The child finds the terminal as a shell would leave it.
  std::string out;
  renderer_.leave(out);
  write_out(out);
  leave_modes();

  int result = -1;
  int report[2];
  if (pipe2(report, O_CLOEXEC) == 0) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    const pid_t pid = fork();
    if (pid == 0) {
      struct sigaction sa;
      memset(&sa, 0, sizeof sa);
      sa.sa_handler = SIG_DFL;
      for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
      sigaction(SIGWINCH, &sa, nullptr);
      sigaction(SIGTSTP, &sa, nullptr);
      pthread_sigmask(SIG_SETMASK, &old, nullptr);
      close(report[0]);
      execve(program.c_str(), const_cast<char* const*>(argv), environ);
      const int err = errno;
      ssize_t ignored = ::write(report[1], &err, sizeof err);
      (void)ignored;
      _exit(127);
    }
    if (pid > 0) g_child = pid;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    close(report[1]);
    if (pid > 0) {
      int err = 0;
      ssize_t n;
      do {
        n = ::read(report[0], &err, sizeof err);
      } while (n < 0 && errno == EINTR);
      int status = 0;
      pid_t w;
      do {
        w = waitpid(pid, &status, 0);
      } while (w < 0 && errno == EINTR);
      g_child = 0;
      if (n <= 0 && w == pid) {
        if (WIFEXITED(status)) {
          result = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
          result = 128 + WTERMSIG(status);
        }
      }
    }
    close(report[0]);
  }

  enter_modes();
  query_size();
  renderer_.invalidate();
  decoder_ = InputDecoder(InputDecoder::Options{utf8_, !in_tty_});
  return result;
}

void TerminalBackend::bell() { raw_write("\a", 1); }

bool TerminalBackend::mouse_present() { return mouse_; }

unsigned long TerminalBackend::far_free() { return host_far_free(); }
unsigned long TerminalBackend::near_free() { return host_near_free(); }

int run_on_terminal(int (*program)()) {
  TerminalBackend backend;
  backend.start();
  attach(&backend, 0x07);
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    // A program that calls exit() still has its last screen shown and the
    // terminal left as found. Registered after the machine exists, so this
    // runs while it still does.
    atexit([] {
      if (g_backend) {
        present_now();
        g_backend->finish();
      }
    });
    at_exit_registered = true;
  }
  int rc;
  try {
    rc = program();
  } catch (...) {
    present_now();
    attach(nullptr);
    backend.finish();
    throw;
  }
  present_now();
  attach(nullptr);
  backend.finish();
  return rc;
}

}  // namespace dos
