// The one wait of every back end, run by the stream core over a port: how
// long a waiting program sleeps (an idle one until input or a deadline of the
// core's own, never on a timer of nothing), and what ends a wait.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "dos/stream_core.h"

namespace {

using dos::StreamCore;
using dos::StreamPort;
using WaitEnd = StreamCore::WaitEnd;

// A port on a virtual clock: each sleep is noted and takes the clock to the
// next scripted input, or to its end.
class ScriptPort : public StreamPort {
 public:
  struct Input {
    uint64_t at_ms;
    std::string bytes;  // empty: the input ends
  };
  uint64_t now_us() override { return now_us_; }
  void write(std::string_view bytes) override { written += bytes; }
  long read(uint8_t* buf, size_t cap) override {
    if (script.empty() || script.front().at_ms * 1000 > now_us_) return 0;
    const Input in = script.front();
    script.pop_front();
    if (in.bytes.empty()) return -1;
    const size_t n = std::min(cap, in.bytes.size());
    std::copy(in.bytes.begin(), in.bytes.begin() + long(n), buf);
    return long(n);
  }
  Woken sleep(int64_t t) override {
    sleeps.push_back(t);
    if (change_at_ms && (t < 0 || change_at_ms * 1000 <= now_us_ + uint64_t(t))) {
      now_us_ = std::max(now_us_, change_at_ms * 1000);
      change_at_ms = 0;
      return Woken::kChanged;
    }
    if (!script.empty() && (t < 0 || script.front().at_ms * 1000 <= now_us_ + uint64_t(t))) {
      now_us_ = std::max(now_us_, script.front().at_ms * 1000);
      return Woken::kInput;
    }
    if (t < 0) return Woken::kError;  // would sleep for ever: the test ends the wait
    now_us_ += uint64_t(t);
    return Woken::kTime;
  }
  Change take_change() override {
    const Change c = change;
    change = {};
    return c;
  }
  void size(int& cols, int& rows) override { cols = 80, rows = 50; }

  void set_ms(uint64_t ms) { now_us_ = ms * 1000; }
  std::deque<Input> script;
  std::vector<int64_t> sleeps;
  std::string written;
  uint64_t change_at_ms = 0;
  Change change;

 private:
  uint64_t now_us_ = 0;
};

class Keys : public dos::StreamInput {
 public:
  void key(uint8_t b) override { got += char(b); }
  void extended(uint8_t scan) override { got += '\0', got += char(scan); }
  void mouse(int, int, int) override {}
  std::string got;
};

struct Core {
  ScriptPort port;
  Keys keys;
  StreamCore core{StreamCore::Options{}, port, keys};
  // The sleeps one wait took, in µs (-1: until input).
  std::vector<int64_t> wait(int timeout_ms, WaitEnd want = WaitEnd::kOver) {
    port.sleeps.clear();
    EXPECT_EQ(core.wait(timeout_ms), want);
    return port.sleeps;
  }
  // Idle waits that only look, until one sleeps: its end is `last`, its
  // sleeps port.sleeps.
  int looks() {
    for (int n = 0; n < 16; ++n) {
      port.sleeps.clear();
      last = core.wait(-1);
      if (!port.sleeps.empty()) return n;
    }
    return 16;
  }
  WaitEnd last = WaitEnd::kOver;
};

using Sleeps = std::vector<int64_t>;

TEST(StreamCore, AnIdleProgramSleepsUntilInputOrADeadline) {
  Core c;
  c.port.set_ms(1000);
  EXPECT_EQ(c.wait(100), Sleeps{100 * 1000}) << "a delay sleeps to its deadline";
  // After work, a few idle waits only look: the program may have done work
  // the machine cannot see and have more to do.
  c.port.set_ms(2000);
  const int looks = c.looks();
  EXPECT_GE(looks, 1);
  EXPECT_LT(looks, 16) << "never sleeps";
  EXPECT_EQ(c.port.sleeps, Sleeps{-1}) << "idle: until input, no timer";
  c.port.set_ms(900000);
  EXPECT_EQ(c.wait(-1, WaitEnd::kError), Sleeps{-1}) << "however long it has been idle";

  // Input ends the sleep, and starts the looks again.
  c.port.script.push_back({900500, "a"});
  EXPECT_EQ(c.wait(-1), Sleeps{-1});
  EXPECT_EQ(c.keys.got, "a");
  EXPECT_TRUE(c.wait(-1).empty());

  // The rest of an escape sequence is a deadline of the core's: the wait
  // for it ends then, and the ESC is the Esc key.
  c.port.script.push_back({900600, "\x1b"});
  c.looks();
  EXPECT_EQ(c.port.sleeps, (Sleeps{-1, dos::InputDecoder::kEscTimeoutMs * 1000}));
  EXPECT_EQ(c.keys.got, "a\x1b");
}

TEST(StreamCore, AChangeOfTheTerminalRedrawsAndEndsTheWaitAndTheInputsEndIsSaid) {
  Core c;
  uint16_t cells[VIDEO_COLS * VIDEO_ROWS] = {};
  const dos::Screen screen{cells, 25, 1, 1, 2, false, 1, 1};
  c.port.set_ms(1000);
  c.core.present(screen);
  c.port.written.clear();
  c.port.change = {true, false};
  c.port.change_at_ms = 1500;
  c.looks();
  EXPECT_EQ(c.last, WaitEnd::kChanged);
  EXPECT_FALSE(c.port.written.empty()) << "the last frame drawn again";
  // Once the resizing has stopped (100 ms on), the screen is drawn whole at
  // the next present: the idle wait ends then.
  EXPECT_EQ(c.wait(-1, WaitEnd::kChanged), Sleeps{100 * 1000});

  c.port.script.push_back({3000, ""});
  EXPECT_EQ(c.wait(-1, WaitEnd::kInputEnded), Sleeps{-1});
}

// A busy program polls after every byte; between the core's frames and its
// looks at the input such a poll has nothing to do.
TEST(StreamCore, ABusyPollIsQuietOnlyBetweenAFrameAndALook) {
  Core c;
  uint16_t cells[VIDEO_COLS * VIDEO_ROWS] = {};
  const dos::Screen screen{cells, 25, 1, 1, 2, false, 1, 1};
  const auto present = [&](uint64_t now) {
    c.port.set_ms(now);
    c.core.present(screen);
  };
  const auto look = [&](uint64_t now) {
    c.port.set_ms(now);
    return c.wait(0) == Sleeps{0};
  };
  EXPECT_FALSE(c.core.quiet(1000)) << "nothing drawn yet";
  present(1000);
  EXPECT_FALSE(c.core.quiet(1000)) << "the input not looked at yet";
  EXPECT_TRUE(look(1000));
  EXPECT_TRUE(c.core.quiet(1000));
  EXPECT_FALSE(c.core.quiet(1001)) << "the next look is due";
  present(1001);
  EXPECT_TRUE(look(1001));
  EXPECT_FALSE(look(1001)) << "one look a millisecond";
  EXPECT_FALSE(c.core.quiet(1010)) << "the next frame is due";
  present(1010);
  EXPECT_TRUE(look(1010));
  // Half an escape sequence must be expired on time; a resize settled.
  c.port.script.push_back({1011, "\x1b"});
  present(1011);
  EXPECT_TRUE(look(1011));
  EXPECT_FALSE(c.core.quiet(1011));
  c.port.change = {true, false};
  present(2000);
  look(2000);
  EXPECT_FALSE(c.core.quiet(2000)) << "a resize settling";
}

// Scripted input (a file of keys the programs share): each wait the
// receiver asks in reads one key's bytes and no more, the byte after a lone
// ESC looked at and left; a receiver that does not ask has nothing read,
// and its sleeps are not woken by the input waiting there.
TEST(StreamCore, ScriptedInputIsReadAKeyAtATimeAsAsked) {
  struct FilePort : ScriptPort {
    std::string file;
    size_t at = 0;
    bool paused = false;
    long read(uint8_t* buf, size_t) override {
      if (at == file.size()) return -1;
      buf[0] = uint8_t(file[at++]);
      return 1;
    }
    Peek peek(uint8_t& b) override {
      if (at == file.size()) return Peek::kEnded;
      b = uint8_t(file[at]);
      return Peek::kPeeked;
    }
    Woken sleep(int64_t t) override {
      if (paused) return ScriptPort::sleep(t);
      // A file is always there to read: woken at once, again and again.
      return ++wakes > 100 ? Woken::kError : Woken::kInput;
    }
    int wakes = 0;
    void pause_input(bool p) override { paused = p; }
  };
  struct Asking : Keys {
    bool asking = true;
    bool wants_input() const override { return asking; }
  };
  struct Case {
    std::string file;
    std::vector<std::string> keys;  // a wait's keys each
  } cases[] = {
      {"n1\r", {"n", "1", "\r"}},
      {"\x1b\x1bx", {"\x1b", "\x1b", "x"}},
      {"\x1b[Dq", {std::string("\0K", 2), "q"}},
      {"\x1bOA\x1b", {std::string("\0H", 2), "\x1b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    FilePort port;
    port.file = c.file;
    Asking keys;
    StreamCore::Options o;
    o.idle_looks = 0;
    o.scripted = true;
    StreamCore core(o, port, keys);
    for (const std::string& want : c.keys) {
      keys.got.clear();
      EXPECT_EQ(core.wait(-1), WaitEnd::kOver);
      EXPECT_EQ(keys.got, want);
    }
    EXPECT_EQ(port.at, c.file.size());
  }
  FilePort port;
  port.file = "ab";
  Asking keys;
  keys.asking = false;
  StreamCore::Options o;
  o.scripted = true;
  StreamCore core(o, port, keys);
  EXPECT_EQ(core.wait(50), WaitEnd::kOver) << "woken again and again by input it was not to read";
  EXPECT_EQ(port.at, 0u);
}

// A terminal read a key at a time (by a program that reads no mouse): each
// wait takes one key's bytes, a sequence whole, and leaves the rest in the
// terminal for a child; no read is made with no byte there (on a terminal it
// would wait), and a lone ESC is the Esc key once its rest is late.
TEST(StreamCore, ATerminalReadAKeyAtATimeLeavesTheRestInIt) {
  struct TerminalPort : ScriptPort {
    std::string waiting;  // what the terminal holds
    bool paused = false;
    long read(uint8_t* buf, size_t cap) override {
      EXPECT_FALSE(waiting.empty()) << "a read that would wait";
      const size_t n = std::min(cap, waiting.size());
      std::copy(waiting.begin(), waiting.begin() + long(n), buf);
      waiting.erase(0, n);
      return long(n);
    }
    Peek peek(uint8_t&) override { return waiting.empty() ? Peek::kNone : Peek::kCannot; }
    Woken sleep(int64_t t) override {
      return !paused && !waiting.empty() ? Woken::kInput : ScriptPort::sleep(t);
    }
    void pause_input(bool p) override { paused = p; }
  };
  struct Case {
    std::string typed;
    std::vector<std::string> keys;  // a wait's keys each
  } cases[] = {
      {"2\r", {"2", "\r"}},
      {"\x1b[B2", {std::string("\0P", 2), "2"}},
      {"\xc3\xa9z", {"\x82", "z"}},
      {"\x1b", {"\x1b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TerminalPort port;
    port.waiting = c.typed;
    Keys keys;
    StreamCore::Options o;
    o.idle_looks = 0;
    StreamCore core(o, port, keys);
    core.read_by_key(true);
    std::string left = c.typed;
    for (const std::string& want : c.keys) {
      keys.got.clear();
      EXPECT_EQ(core.wait(-1), WaitEnd::kOver);
      EXPECT_EQ(keys.got, want);
      left.erase(0, left.size() - port.waiting.size());
      EXPECT_EQ(port.waiting, left) << "the rest left in the terminal";
    }
    EXPECT_EQ(port.waiting, "");
  }
}

}  // namespace
