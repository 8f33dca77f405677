// The stream core's port on a tty: the monotonic clock, the terminal's two
// byte streams and one sleep on them with the wake pipe of the signal
// handlers (see tty.h). For every program that takes the terminal: the DOS
// machine's terminal back end and the picture viewer. POSIX only.
#pragma once

#include "dos/stream_core.h"

namespace dos {

class TtyPort : public StreamPort {
 public:
  TtyPort(int in_fd, int out_fd);
  ~TtyPort() override;
  TtyPort(const TtyPort&) = delete;
  TtyPort& operator=(const TtyPort&) = delete;

  uint64_t now_us() override;
  // Output nobody will see again is the terminal hanging up, as far as the
  // program goes: it ends the way it would then (SIGHUP), at the write that
  // finds it gone or the sleep that sees it go.
  void write(std::string_view bytes) override;
  long read(uint8_t* buf, size_t cap) override;
  Woken sleep(int64_t timeout_us) override;
  Change take_change() override;
  void size(int& cols, int& rows) override;
  // A file's byte at its offset; a pipe's next byte, copied without taking
  // it (tee). A terminal's cannot be looked at, only read: kCannot says one
  // is waiting, kNone that none is yet.
  Peek peek(uint8_t& b) override;
  void pause_input(bool paused) override { paused_ = paused; }

  // Whether the input may still bring bytes (it has not ended).
  bool input_open() const { return in_open_; }

 private:
  int in_fd_, out_fd_;
  bool in_tty_;
  bool in_open_ = true;
  bool out_open_ = true;  // watched by the sleeps' polls
  bool paused_ = false;
  int peek_pipe_[2] = {-1, -1};  // where a pipe's next byte is copied to be looked at
};

}  // namespace dos
