#include "viewer/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "viewer/input.h"

namespace viewer {
namespace {

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";
// ST first: a signal may land in the middle of a sixel or kitty image, whose string must end
// before anything else is understood.
constexpr char kRestore[] = "\x1b\\\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[H\x1b[2J\x1b[?25h";

// What a signal handler needs; the handler may use only these and async-signal-safe calls.
struct SignalState {
  int in_fd = -1;
  int out_fd = -1;
  bool have_termios = false;
  termios saved{};
  char restore[256] = {};
  size_t restore_len = 0;
  int wake_pipe[2] = {-1, -1};
};
SignalState g_state;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      pollfd pfd{fd, POLLOUT, 0};
      ::poll(&pfd, 1, 1000);
      continue;
    }
    if (w <= 0) return;  // the terminal is gone; nothing left to tell it
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void RestoreNow() {
  WriteAll(g_state.out_fd, g_state.restore, g_state.restore_len);
  if (g_state.have_termios) ::tcsetattr(g_state.in_fd, TCSANOW, &g_state.saved);
}

void OnEndingSignal(int sig) {
  int saved_errno = errno;
  RestoreNow();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  errno = saved_errno;
}

void OnResize(int) {
  int saved_errno = errno;
  char b = 1;
  if (g_state.wake_pipe[1] >= 0) (void)!::write(g_state.wake_pipe[1], &b, 1);
  errno = saved_errno;
}

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

}  // namespace

Terminal::Terminal(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), in_tty_(::isatty(in_fd) == 1) {
  g_state.in_fd = in_fd;
  g_state.out_fd = out_fd;
  SetExtraCleanup("");
}

Terminal::~Terminal() { Leave(); }

void Terminal::SetExtraCleanup(std::string_view bytes) {
  // The signal handlers read the bytes; they wait until the change is whole.
  sigset_t ending, old;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &old);
  size_t base = sizeof kRestore - 1;
  size_t extra = std::min(bytes.size(), sizeof g_state.restore - base);
  std::memcpy(g_state.restore, kRestore, base);
  std::memcpy(g_state.restore + base, bytes.data(), extra);
  g_state.restore_len = base + extra;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void Terminal::Enter() {
  if (entered_) return;
  entered_ = true;
  if (::pipe2(g_state.wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_state.wake_pipe[0] = g_state.wake_pipe[1] = -1;
  }

  struct sigaction ending {};
  ending.sa_handler = OnEndingSignal;
  sigemptyset(&ending.sa_mask);
  for (int sig : kEndingSignals) ::sigaction(sig, &ending, nullptr);
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  resize.sa_flags = SA_RESTART;
  sigemptyset(&resize.sa_mask);
  ::sigaction(SIGWINCH, &resize, nullptr);
  // Output that cannot be written is dropped; dying of it would leave the keyboard raw.
  ::signal(SIGPIPE, SIG_IGN);

  if (in_tty_ && ::tcgetattr(in_fd_, &g_state.saved) == 0) {
    g_state.have_termios = true;
    termios raw = g_state.saved;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(in_fd_, TCSANOW, &raw);
  }
  Write("\x1b[?25l");
}

void Terminal::Leave() {
  if (!entered_) return;
  entered_ = false;
  WriteAll(out_fd_, g_state.restore, g_state.restore_len);
  if (g_state.have_termios) {
    ::tcsetattr(in_fd_, TCSADRAIN, &g_state.saved);
    g_state.have_termios = false;
  }
  for (int sig : kEndingSignals) ::signal(sig, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
  for (int& fd : g_state.wake_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void Terminal::Write(std::string_view bytes) { WriteAll(out_fd_, bytes.data(), bytes.size()); }

TermGeometry Terminal::Geometry() const {
  TermGeometry g;
  winsize ws{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    g.cols = ws.ws_col;
    g.rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      g.cell_w = ws.ws_xpixel / ws.ws_col;
      g.cell_h = ws.ws_ypixel / ws.ws_row;
    }
  }
  return g;
}

std::string Terminal::QueryAttributes(int timeout_ms) {
  if (!in_tty_) return {};
  Write("\x1b[c");
  const long long deadline = NowMs() + timeout_ms;
  std::string got;
  for (;;) {
    size_t start = got.find("\x1b[?");
    if (start != std::string::npos) {
      size_t end = got.find('c', start);
      if (end != std::string::npos) {
        pending_ += got.substr(0, start) + got.substr(end + 1);
        return got.substr(start, end + 1 - start);
      }
    }
    long long left = deadline - NowMs();
    if (left <= 0) break;
    pollfd pfd{in_fd_, POLLIN, 0};
    int r = ::poll(&pfd, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[256];
    ssize_t n = ::read(in_fd_, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  pending_ += got;
  return {};
}

Wake Terminal::WaitForKey() {
  Write(kMouseOn);
  Wake result = WaitWithMouseOn();
  Write(kMouseOff);
  return result;
}

Wake Terminal::WaitWithMouseOn() {
  // A press is held until its release arrives, so the release does not reach whoever reads the
  // terminal next; a release that never comes gives up after a second.
  constexpr int kReleaseWaitMs = 1000;
  // The rest of an escape sequence follows its ESC at once; a lone ESC is the Esc key.
  constexpr int kSequenceWaitMs = 50;

  bool pressed = false;
  long long release_deadline = 0;
  for (;;) {
    bool incomplete = false;
    while (!pending_.empty()) {
      InputEvent ev = DecodeInput(pending_);
      if (ev.kind == InputKind::kIncomplete) {
        incomplete = true;
        break;
      }
      pending_.erase(0, ev.length);
      if (ev.kind == InputKind::kKey) return Wake::kKey;
      if (ev.kind == InputKind::kPress && !pressed) {
        pressed = true;
        release_deadline = NowMs() + kReleaseWaitMs;
      } else if (ev.kind == InputKind::kRelease && pressed) {
        return Wake::kClick;
      }
    }

    int timeout = -1;
    if (incomplete) timeout = kSequenceWaitMs;
    if (pressed) {
      long long left = release_deadline - NowMs();
      if (left <= 0) return Wake::kClick;
      timeout = timeout < 0 ? static_cast<int>(left) : std::min<int>(timeout, left);
    }

    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {g_state.wake_pipe[0], POLLIN, 0}};
    int r = ::poll(fds, g_state.wake_pipe[0] >= 0 ? 2 : 1, timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      return Wake::kClosed;
    }
    if (r == 0) {
      if (incomplete && !pending_.empty()) {
        // Nothing followed: the bytes were a key of their own (Esc, Alt-[ ...).
        pending_.clear();
        if (!pressed) return Wake::kKey;
      }
      continue;
    }
    if (g_state.wake_pipe[0] >= 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (::read(g_state.wake_pipe[0], drain, sizeof drain) > 0) {
      }
      if (!pressed) return Wake::kResize;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[256];
      ssize_t n = ::read(in_fd_, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return pressed ? Wake::kClick : Wake::kClosed;
      pending_.append(buf, static_cast<size_t>(n));
    }
  }
}

}  // namespace viewer
