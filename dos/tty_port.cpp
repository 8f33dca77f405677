#include "dos/tty_port.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "dos/tty.h"

namespace dos {

TtyPort::TtyPort(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), in_tty_(isatty(in_fd) == 1) {}

TtyPort::~TtyPort() {
  for (int fd : peek_pipe_)
    if (fd >= 0) close(fd);
}

uint64_t TtyPort::now_us() { return monotonic_us(); }

void TtyPort::write(std::string_view bytes) {
  tty_write(out_fd_, bytes.data(), bytes.size());
  if (tty_output_gone()) raise(SIGHUP);
}

long TtyPort::read(uint8_t* buf, size_t cap) {
  ssize_t n;
  do {
    n = ::read(in_fd_, buf, cap);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && errno == EAGAIN) return 0;
  if (n <= 0) {
    in_open_ = false;
    return -1;
  }
  return static_cast<long>(n);
}

TtyPort::Woken TtyPort::sleep(int64_t t) {
  const struct timespec span = {static_cast<time_t>(t / 1000000),
                                static_cast<long>(t % 1000000) * 1000};
  struct pollfd fds[3];
  int nfds = 0;
  int in_index = -1, wake_index = -1, out_index = -1;
  if (in_open_ && !paused_) {
    in_index = nfds;
    fds[nfds++] = {in_fd_, POLLIN, 0};
  }
  // The output asked for nothing: the poll wakes only when it is gone.
  if (out_open_) {
    out_index = nfds;
    fds[nfds++] = {out_fd_, 0, 0};
  }
  if (tty_wake_fd() >= 0) {
    wake_index = nfds;
    fds[nfds++] = {tty_wake_fd(), POLLIN, 0};
  }
  const int r = ::ppoll(fds, static_cast<nfds_t>(nfds), t < 0 ? nullptr : &span, nullptr);
  if (r < 0) return errno == EINTR ? Woken::kInterrupted : Woken::kError;
  if (out_index >= 0 && (fds[out_index].revents & POLLNVAL)) out_open_ = false;
  if (out_index >= 0 && tty_output_gone(fds[out_index].revents)) raise(SIGHUP);
  if (wake_index >= 0 && (fds[wake_index].revents & POLLIN)) return Woken::kChanged;
  // An input that is no file any more has ended: the read says so.
  if (in_index >= 0 && (fds[in_index].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
    return Woken::kInput;
  return Woken::kTime;
}

StreamPort::Peek TtyPort::peek(uint8_t& b) {
  if (in_tty_) {
    struct pollfd p = {in_fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 ? Peek::kCannot : Peek::kNone;
  }
  const off_t at = lseek(in_fd_, 0, SEEK_CUR);
  if (at >= 0) {
    const ssize_t n = pread(in_fd_, &b, 1, at);
    return n == 1 ? Peek::kPeeked : n == 0 ? Peek::kEnded : Peek::kCannot;
  }
  if (peek_pipe_[0] < 0 && pipe2(peek_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return Peek::kCannot;
  const ssize_t n = tee(in_fd_, peek_pipe_[1], 1, SPLICE_F_NONBLOCK);
  if (n == 1 && ::read(peek_pipe_[0], &b, 1) == 1) return Peek::kPeeked;
  if (n == 0) return Peek::kEnded;
  if (n < 0 && errno == EAGAIN) return Peek::kNone;
  return Peek::kCannot;
}

StreamPort::Change TtyPort::take_change() {
  // Asked at every frame: the flags are read before the pipe is emptied.
  if (!tty_wake_pending()) return {};
  const TtyWake w = tty_drain_wake();
  return {w.resized, w.repaint};
}

void TtyPort::size(int& cols, int& rows) {
  TtySize size;
  cols = rows = 0;
  for (int fd : {out_fd_, in_fd_}) {
    if (tty_size(fd, size)) {
      cols = size.cols;
      rows = size.rows;
      return;
    }
  }
}

}  // namespace dos
