#include "viewer/terminal.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos/input_decoder.h"
#include "dos/tty.h"
#include "viewer/input.h"

namespace viewer {
namespace {

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";
// ST first: a signal may land in the middle of a sixel or kitty image, whose string must end
// before anything else is understood.
constexpr char kRestore[] = "\x1b\\\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[H\x1b[2J\x1b[?25h";

}  // namespace

Terminal::Terminal(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), in_tty_(::isatty(in_fd) == 1), utf8_(dos::locale_is_utf8()) {
  set_extra_cleanup("");
}

Terminal::~Terminal() { leave(); }

void Terminal::set_extra_cleanup(std::string_view bytes) {
  restore_ = kRestore;
  restore_ += bytes;
  if (entered_) dos::tty_set_restore(restore_);
}

void Terminal::enter() {
  if (entered_) return;
  entered_ = true;
  dos::tty_open(in_fd_, out_fd_);
  dos::tty_set_restore(restore_);
  // Continued after a stop, the viewer draws again as after a resize.
  dos::tty_set_resume("");
  dos::tty_enter_raw(true);
  write("\x1b[?25l");
}

void Terminal::leave() {
  if (!entered_) return;
  entered_ = false;
  write(restore_);
  dos::tty_leave_raw();
  dos::tty_close();
}

void Terminal::write(std::string_view bytes) {
  dos::tty_write(out_fd_, bytes.data(), bytes.size());
}

TermGeometry Terminal::geometry() const {
  TermGeometry g;
  dos::TtySize size;
  if (dos::tty_size(out_fd_, size)) {
    g.cols = size.cols;
    g.rows = size.rows;
    g.cell_w = size.cell_w;
    g.cell_h = size.cell_h;
  }
  return g;
}

std::string Terminal::query_attributes(int timeout_ms) {
  if (!in_tty_) return {};
  write("\x1b[c");
  const uint64_t deadline = dos::monotonic_ms() + static_cast<uint64_t>(timeout_ms);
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
    const uint64_t now = dos::monotonic_ms();
    if (now >= deadline) break;
    pollfd pfd{in_fd_, POLLIN, 0};
    int r = ::poll(&pfd, 1, static_cast<int>(deadline - now));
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

Wake Terminal::wait_for_key() {
  write(kMouseOn);
  Wake result = wait_with_mouse_on();
  write(kMouseOff);
  return result;
}

Wake Terminal::wait_with_mouse_on() {
  // A press is held until its release arrives, so the release does not reach whoever reads the
  // terminal next; a release that never comes gives up after a second.
  constexpr uint64_t kReleaseWaitMs = 1000;

  dos::InputDecoder decoder(viewer_input_options(utf8_));
  WakeInput input;
  uint64_t release_deadline = 0;
  uint64_t esc_deadline = 0;
  auto decode = [&](const char* data, size_t n) {
    const bool was_pressed = input.pressed();
    decoder.feed(reinterpret_cast<const uint8_t*>(data), n, input);
    if (decoder.pending()) esc_deadline = dos::monotonic_ms() + dos::InputDecoder::kEscTimeoutMs;
    if (input.pressed() && !was_pressed) release_deadline = dos::monotonic_ms() + kReleaseWaitMs;
  };
  decode(pending_.data(), pending_.size());
  pending_.clear();
  bool out_open = true;  // watched, asking for nothing: the poll wakes when it is gone
  for (;;) {
    // Nobody sees the picture any more: the end a hung-up terminal brings.
    if (dos::tty_output_gone()) ::raise(SIGHUP);
    if (input.key_pressed()) return Wake::kKey;
    if (input.clicked()) return Wake::kClick;

    const uint64_t now = dos::monotonic_ms();
    int timeout = -1;
    if (decoder.pending()) {
      // Nothing followed in time: the bytes were a key of their own (Esc, Alt-[ ...).
      if (now >= esc_deadline) {
        decoder.expire(input);
        continue;
      }
      timeout = static_cast<int>(esc_deadline - now);
    }
    if (input.pressed()) {
      if (now >= release_deadline) return Wake::kClick;
      const int left = static_cast<int>(release_deadline - now);
      timeout = timeout < 0 ? left : std::min(timeout, left);
    }

    const int wake_fd = dos::tty_wake_fd();
    pollfd fds[3] = {{in_fd_, POLLIN, 0}, {wake_fd, POLLIN, 0}, {out_open ? out_fd_ : -1, 0, 0}};
    int r = ::poll(fds, 3, timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      return Wake::kClosed;
    }
    if (r == 0) continue;
    if (fds[2].revents & POLLNVAL) out_open = false;
    if (dos::tty_output_gone(fds[2].revents)) continue;
    if (wake_fd >= 0 && (fds[1].revents & POLLIN)) {
      dos::tty_drain_wake();
      if (!input.pressed()) return Wake::kResize;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[256];
      ssize_t n = ::read(in_fd_, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        decoder.expire(input);
        if (input.key_pressed()) return Wake::kKey;
        return input.pressed() ? Wake::kClick : Wake::kClosed;
      }
      decode(buf, static_cast<size_t>(n));
    }
  }
}

}  // namespace viewer
