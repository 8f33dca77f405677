// The stream core's port on a tty: the monotonic clock, the terminal's two
// byte streams and one sleep on them with the wake pipe of the signal
// handlers (see tty.h). For every program that takes the terminal: the DOS
// machine's terminal back end and the picture viewer. POSIX only.
#pragma once

#include "dos/stream_core.h"

namespace dos {

class TtyPort : public StreamPort {
 public:
  TtyPort(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

  uint64_t now_us() override;
  // Output nobody will see again is the terminal hanging up, as far as the
  // program goes: it ends the way it would then (SIGHUP), at the write that
  // finds it gone or the sleep that sees it go.
  void write(std::string_view bytes) override;
  long read(uint8_t* buf, size_t cap) override;
  Woken sleep(int64_t timeout_us) override;
  Change take_change() override;
  void size(int& cols, int& rows) override;

  // Whether the input may still bring bytes (it has not ended).
  bool input_open() const { return in_open_; }

 private:
  int in_fd_, out_fd_;
  bool in_open_ = true;
  bool out_open_ = true;  // watched by the sleeps' polls
};

}  // namespace dos
