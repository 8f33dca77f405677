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
  presented_ms_ = now_ms;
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
  if (timeout_ms < 0) {
    // A poll is judged idle when nothing changed since the previous one, but
    // the program may have done work the machine cannot see in between
    // (read its data file up to an end marker, then emptied the keyboard)
    // and have more to do: the first few idle waits after work or input
    // only look, without sleeping.
    if (idle_looks_ > 0) {
      --idle_looks_;
      return false;
    }
    // From then on an idle program waits for input only, however long: it
    // wakes once a key, never to find nothing. The core's own deadlines end
    // the wait too: the screen drawn once more after a resize (the program
    // polls again then), the rest of an escape sequence, a held click's
    // release.
    if (settle_ms_ != 0) timeout_ms = settle_ms_ > now_ms ? int(settle_ms_ - now_ms) : 1;
  } else {
    idle_looks_ = kIdleLooks;
  }
  if (timeout_ms == 0) {
    // A busy program looks at its input after every byte it writes; the
    // terminal is asked at most once a millisecond.
    if (now_ms < next_look_ms_ && !decoder_.pending()) return false;
    next_look_ms_ = now_ms + 1;
  }
  timeout_ms_ = timeout_ms;
  deadline_ = timeout_ms < 0 ? UINT64_MAX : now_ms + static_cast<uint64_t>(timeout_ms);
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
  int64_t t = deadline_ == UINT64_MAX ? -1 : until(deadline_);
  if (decoder_.pending()) {
    const int64_t esc = until(esc_deadline_);
    if (t < 0 || esc < t) t = esc;
  }
  return t;
}

void StreamCore::end_wait(bool fed) {
  if (fed) idle_looks_ = kIdleLooks;
}

}  // namespace dos
