#include "dos/stream.h"

#include <algorithm>
#include <cstring>

namespace dos {

namespace {

// The decoded input goes straight into the machine.
class FeedSink : public InputSink {
 public:
  void key(uint8_t byte) override {
    feed_key(byte);
    fed = true;
  }
  void extended(uint8_t scan) override {
    feed_extended(scan);
    fed = true;
  }
  void mouse(int col, int row, int buttons) override {
    feed_mouse(col, row, buttons);
    fed = true;
  }
  bool fed = false;
};

}  // namespace

StreamCore::StreamCore(Options options)
    : options_(options), renderer_(options.render), decoder_(options.input) {}

void StreamCore::present(const Screen& screen, uint64_t now_ms, std::string& out) {
  next_ = screen;
  // A busy program (an ANSI piece streaming, a byte then a key test) would
  // have a frame drawn for every byte; frames closer together than
  // kFrameMs are merged, and the last one is sent before the program waits,
  // runs a child or ends.
  if (now_ms < next_frame_ms_) {
    frame_pending_ = true;
    return;
  }
  send_frame(out);
  next_frame_ms_ = now_ms + kFrameMs;
}

void StreamCore::flush(std::string& out) {
  if (frame_pending_) send_frame(out);
}

void StreamCore::send_frame(std::string& out) {
  frame_pending_ = false;
  memcpy(last_cells_, next_.cells, sizeof last_cells_);
  last_ = next_;
  last_.cells = last_cells_;
  have_last_ = true;
  renderer_.frame(last_, out);
}

void StreamCore::redraw(std::string& out) {
  if (have_last_) renderer_.frame(last_, out);
}

void StreamCore::leave(std::string& out) {
  flush(out);
  renderer_.leave(out);
}

void StreamCore::resized(int cols, int rows, uint64_t now_ms) {
  renderer_.set_terminal_size(cols, rows);
  settle_ms_ = now_ms + kSettleMs;
}

// A terminal applies a resize when it gets to it, and output written in
// between may land on the old size: once the resizing has stopped, the
// whole screen is drawn once more.
bool StreamCore::settle_due(uint64_t now_ms) const {
  return settle_ms_ != 0 && now_ms >= settle_ms_;
}

void StreamCore::settled(int cols, int rows) {
  settle_ms_ = 0;
  renderer_.set_terminal_size(cols, rows);
  renderer_.invalidate();
}

bool StreamCore::input(const uint8_t* data, size_t n, uint64_t now_ms) {
  FeedSink sink;
  decoder_.feed(data, n, sink);
  if (decoder_.pending()) esc_deadline_ = now_ms + InputDecoder::kEscTimeoutMs;
  return sink.fed;
}

bool StreamCore::input_ended() {
  FeedSink sink;
  decoder_.expire(sink);
  return sink.fed;
}

bool StreamCore::expire(uint64_t now_ms) {
  if (!decoder_.pending() || now_ms < esc_deadline_) return false;
  FeedSink sink;
  decoder_.expire(sink);
  return sink.fed;
}

bool StreamCore::begin_wait(int timeout_ms, uint64_t now_ms) {
  // A program is judged idle when it polls twice with nothing changed in
  // between, but it may have been busy with work the machine cannot see
  // (reading its data file up to an end marker). So an idle wait is never
  // endless: it lasts 1 ms, then twice as long each time the program stays
  // idle, up to a second. Input ends it at once whatever its length.
  if (timeout_ms < 0) {
    timeout_ms = std::min(kLongestIdleWaitMs, 1 << std::min(idle_waits_, 10));
    ++idle_waits_;
    // An idle program polls again when the screen is to be drawn once more.
    if (settle_ms_ != 0) {
      timeout_ms = settle_ms_ > now_ms ? std::min<int>(timeout_ms, int(settle_ms_ - now_ms)) : 1;
    }
  } else if (timeout_ms == 0) {
    idle_waits_ = 0;
    // A busy program looks at its input after every byte it writes; the
    // terminal is asked at most once a millisecond.
    if (now_ms < next_look_ms_ && !decoder_.pending()) return false;
    next_look_ms_ = now_ms + 1;
  }
  timeout_ms_ = timeout_ms;
  deadline_ = now_ms + static_cast<uint64_t>(timeout_ms);
  // A click's release waiting in the mouse driver is let in at its time,
  // even while the program waits.
  const uint64_t release = mouse_release_due();
  if (release != 0 && timeout_ms != 0) deadline_ = std::min(deadline_, release);
  return true;
}

bool StreamCore::wait_over(bool fed, uint64_t now_ms) const {
  // A look (timeout 0) still reads what is waiting: a program busy
  // writing, polling with kbhit between bytes, must see the key.
  return fed || (now_ms >= deadline_ && timeout_ms_ != 0);
}

int64_t StreamCore::sleep_us(uint64_t now_us) const {
  // A look that starts a millisecond late must not wait at all, let alone
  // without end.
  // Counted in microseconds to the millisecond the deadline names: a
  // wait in whole milliseconds would end up to one late each time, and an
  // animation of many short delays would run that much slow.
  auto until = [now_us](uint64_t ms) -> int64_t {
    return ms * 1000 > now_us ? static_cast<int64_t>(ms * 1000 - now_us) : 0;
  };
  int64_t t = until(deadline_);
  if (decoder_.pending()) t = std::min(t, until(esc_deadline_));
  return t;
}

void StreamCore::end_wait(bool fed) {
  if (fed) idle_waits_ = 0;
}

}  // namespace dos
