#include "dos/stream_core.h"

#include <algorithm>
#include <cstring>

namespace dos {

namespace {

// Passes the decoded input on and notes that some came.
class Fed : public InputSink {
 public:
  explicit Fed(StreamInput& to) : to_(to) {}
  void key(uint8_t byte) override {
    to_.key(byte);
    fed = true;
  }
  void extended(uint8_t scan) override {
    to_.extended(scan);
    fed = true;
  }
  void mouse(int col, int row, int buttons) override {
    to_.mouse(col, row, buttons);
    fed = true;
  }
  void report(uint8_t final_byte, std::string_view params) override {
    to_.report(final_byte, params);
    fed = true;
  }
  bool fed = false;

 private:
  StreamInput& to_;
};

}  // namespace

namespace {

StreamCore::Options decoding_as_read(StreamCore::Options o) {
  o.input.scripted = o.input.scripted || o.scripted;
  return o;
}

}  // namespace

StreamCore::StreamCore(Options options, StreamPort& port, StreamInput& input)
    : options_(decoding_as_read(options)),
      port_(port),
      input_(input),
      renderer_(options.render),
      decoder_(options_.input),
      by_key_(options.scripted),
      idle_looks_(options.idle_looks) {}

void StreamCore::read_by_key(bool on) {
  by_key_ = options_.scripted || on;
  if (!by_key_) port_.pause_input(false);
}

void StreamCore::write_out() {
  if (out_.empty()) return;
  port_.write(out_);
  out_.clear();
}

void StreamCore::present(const Screen& screen) {
  const uint64_t now_ms = port_.now_us() / 1000;
  // A program busy between its waits still gets a resize at its next frame.
  changed(port_.take_change(), now_ms);
  if (settle_due(now_ms)) settle();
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
  send_frame();
  next_frame_ms_ = now_ms + kFrameMs;
}

void StreamCore::flush() {
  if (frame_pending_) send_frame();
}

void StreamCore::send_frame() {
  frame_pending_ = false;
  memcpy(last_cells_, next_.cells, sizeof last_cells_);
  last_ = next_;
  last_.cells = last_cells_;
  have_last_ = true;
  renderer_.frame(last_, out_);
  write_out();
}

void StreamCore::redraw() {
  if (have_last_) renderer_.frame(last_, out_);
  write_out();
}

void StreamCore::leave(bool for_good) {
  flush();
  renderer_.leave(out_, for_good && have_last_ ? &last_ : nullptr);
  write_out();
}

void StreamCore::changed(const StreamPort::Change& change, uint64_t now_ms) {
  if (change.resized || change.repaint) {
    int cols, rows;
    port_.size(cols, rows);
    renderer_.set_terminal_size(cols, rows);
    settle_ms_ = now_ms + kSettleMs;
  }
  if (change.repaint) renderer_.invalidate();
}

// A terminal applies a resize when it gets to it, and output written in
// between may land on the old size: once the resizing has stopped, the
// whole screen is drawn once more.
void StreamCore::settle() {
  settle_ms_ = 0;
  int cols, rows;
  port_.size(cols, rows);
  renderer_.set_terminal_size(cols, rows);
  renderer_.invalidate();
}

int StreamCore::quiet_polls(uint64_t now_us) {
  if (!quiet(now_us / 1000)) {
    pacing_ = false;
    return 0;
  }
  if (pacing_)
    granted_ = now_us - granted_us_ < kQuietSpanUs ? std::min(2 * granted_, kMostQuietPolls)
                                                   : std::max(granted_ / 2, 1);
  pacing_ = true;
  granted_us_ = now_us;
  return granted_;
}

bool StreamCore::read_input(uint64_t now_ms, bool& fed) {
  if (by_key_) return read_one_key(now_ms, fed);
  uint8_t buf[4096];
  const long n = port_.read(buf, sizeof buf);
  Fed sink(input_);
  if (n < 0) {
    // What an unfinished sequence was, fed.
    decoder_.expire(sink);
  } else if (n > 0) {
    decoder_.feed(buf, static_cast<size_t>(n), sink);
    if (decoder_.pending()) esc_deadline_ = now_ms + InputDecoder::kEscTimeoutMs;
  }
  fed = sink.fed || fed;
  return n >= 0;
}

// One key's bytes, no more (see Options::scripted). The first byte is there
// (the sleep said so); each after it is looked for first, for on a terminal
// a read with none there would wait.
bool StreamCore::read_one_key(uint64_t now_ms, bool& fed) {
  Fed sink(input_);
  bool open = true;
  for (bool first = true; !sink.fed && input_.wants_input(); first = false) {
    uint8_t b = 0;
    if (!first || decoder_.pending()) {
      const StreamPort::Peek next = port_.peek(b);
      // The rest not there yet: its deadline decides.
      if (next == StreamPort::Peek::kNone) break;
      if (decoder_.pending() && (next == StreamPort::Peek::kEnded ||
                                 (next == StreamPort::Peek::kPeeked && !decoder_.takes(b)))) {
        decoder_.expire(sink);
        continue;
      }
    }
    const long n = port_.read(&b, 1);
    if (n == 0) break;
    if (n < 0) {
      decoder_.expire(sink);
      open = false;
      break;
    }
    decoder_.feed(&b, 1, sink);
    if (decoder_.pending()) esc_deadline_ = now_ms + InputDecoder::kEscTimeoutMs;
  }
  fed = sink.fed || fed;
  return open;
}

// An unfinished sequence whose rest did not come in time, fed.
bool StreamCore::expire(uint64_t now_ms) {
  if (!decoder_.pending() || now_ms < esc_deadline_) return false;
  Fed sink(input_);
  decoder_.expire(sink);
  return sink.fed;
}

StreamCore::WaitEnd StreamCore::wait(int timeout_ms) {
  if (timeout_ms != 0) flush();
  const uint64_t start = timeout_ms == 0 ? presented_ms_ : port_.now_us() / 1000;
  if (!begin_wait(timeout_ms, start)) return WaitEnd::kOver;
  bool fed = false;
  WaitEnd end = WaitEnd::kOver;
  for (;;) {
    const uint64_t now_us = port_.now_us();
    const uint64_t now_ms = now_us / 1000;
    fed = expire(now_ms) || fed;
    if (settle_due(now_ms)) {
      settle();
      end = WaitEnd::kChanged;
      break;
    }
    if (wait_over(fed, now_ms)) break;
    if (by_key_) port_.pause_input(!input_.wants_input());
    const StreamPort::Woken woken = port_.sleep(sleep_us(now_us));
    if (woken == StreamPort::Woken::kError) {
      end = WaitEnd::kError;
      break;
    }
    if (woken == StreamPort::Woken::kInterrupted) continue;
    if (woken == StreamPort::Woken::kChanged) {
      // Back to the program, whose next poll comes after the resizing.
      changed(port_.take_change(), port_.now_us() / 1000);
      redraw();
      end = WaitEnd::kChanged;
      break;
    }
    if (woken == StreamPort::Woken::kInput && !read_input(port_.now_us() / 1000, fed)) {
      end = WaitEnd::kInputEnded;
      break;
    }
    if (timeout_ms == 0) break;  // one look only
  }
  if (fed) idle_looks_ = options_.idle_looks;
  return end;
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
    // the wait too: the screen drawn once more after a resize, the rest of
    // an escape sequence, a held click's release.
    if (settle_ms_ != 0) timeout_ms = settle_ms_ > now_ms ? int(settle_ms_ - now_ms) : 1;
  } else {
    idle_looks_ = options_.idle_looks;
  }
  if (timeout_ms == 0) {
    // A busy program looks at its input after every byte it writes; the
    // terminal is asked at most once a millisecond.
    if (now_ms < next_look_ms_ && !decoder_.pending()) return false;
    next_look_ms_ = now_ms + 1;
  }
  timeout_ms_ = timeout_ms;
  deadline_ = timeout_ms < 0 ? UINT64_MAX : now_ms + static_cast<uint64_t>(timeout_ms);
  // A report the receiver holds back is let in at its time, even while the
  // program waits.
  const uint64_t held = input_.held_until_ms();
  if (held != 0 && timeout_ms != 0) deadline_ = std::min(deadline_, held);
  return true;
}

bool StreamCore::wait_over(bool fed, uint64_t now_ms) const {
  // A look (timeout 0) still reads what is waiting: a program busy
  // writing, polling with kbhit between bytes, must see the key.
  return fed || (now_ms >= deadline_ && timeout_ms_ != 0);
}

int64_t StreamCore::sleep_us(uint64_t now_us) const {
  // Counted in microseconds to the millisecond the deadline names: a wait
  // in whole milliseconds would end up to one late each time, and an
  // animation of many short delays would run that much slow. A look that
  // starts a millisecond late must not wait at all, let alone without end.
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

}  // namespace dos
