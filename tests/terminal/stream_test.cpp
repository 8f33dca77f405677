// How long the stream core lets a waiting program sleep: an idle program
// until input or a deadline of the core's own, never on a timer of nothing.
#include "dos/stream_core.h"

#include <gtest/gtest.h>

#include "dos/backend.h"
#include "dos/machine.h"

namespace {

using dos::StreamCore;

// The longest sleep begin_wait allows, in µs (-1: until input); -2 when the
// wait does not sleep at all (it only looked).
int64_t sleep_of(StreamCore& core, int timeout_ms, uint64_t now_ms) {
  if (!core.begin_wait(timeout_ms, now_ms)) return -2;
  const int64_t t = core.sleep_us(now_ms * 1000);
  core.end_wait(false);
  return t;
}

TEST(StreamCore, AnIdleProgramSleepsUntilInputOrADeadline) {
  StreamCore core(StreamCore::Options{});
  // After work, a few idle waits only look: the program may have done work
  // the machine cannot see and have more to do.
  EXPECT_EQ(sleep_of(core, 100, 1000), 100 * 1000) << "a delay sleeps to its deadline";
  int looks = 0;
  while (sleep_of(core, -1, 2000) == -2) ASSERT_LE(++looks, 16) << "never sleeps";
  EXPECT_GE(looks, 1);
  EXPECT_EQ(sleep_of(core, -1, 3000), -1) << "idle: until input, no timer";
  EXPECT_EQ(sleep_of(core, -1, 900000), -1) << "however long it has been idle";

  // Input starts the looks again.
  ASSERT_TRUE(core.begin_wait(-1, 4000));
  const uint8_t key = 'a';
  core.end_wait(core.input(&key, 1, 4000));
  EXPECT_EQ(sleep_of(core, -1, 4001), -2);

  // The rest of an escape sequence and the repaint after a resize are
  // deadlines of the core: an idle wait ends at them.
  while (sleep_of(core, -1, 5000) == -2) {
  }
  const uint8_t esc = 0x1b;
  ASSERT_TRUE(core.begin_wait(-1, 5000));
  core.end_wait(core.input(&esc, 1, 5000));
  while (sleep_of(core, -1, 5000) == -2) {
  }
  EXPECT_EQ(sleep_of(core, -1, 5000), dos::InputDecoder::kEscTimeoutMs * 1000);
  core.expire(6000);
  core.resized(80, 50, 6000);
  EXPECT_EQ(sleep_of(core, -1, 6040), 60 * 1000) << "the repaint 100 ms after the resize";
  dos::machine().keys.clear();
}

// A busy program polls after every byte; between the core's frames and its
// looks at the input such a poll has nothing to do.
TEST(StreamCore, ABusyPollIsQuietOnlyBetweenAFrameAndALook) {
  StreamCore core(StreamCore::Options{});
  uint16_t cells[VIDEO_COLS * VIDEO_ROWS] = {};
  const dos::Screen screen{cells, 25, 1, 1, 2, false, 1, 1};
  std::string out;
  EXPECT_FALSE(core.quiet(1000)) << "nothing drawn yet";
  core.present(screen, 1000, out);
  EXPECT_FALSE(core.quiet(1000)) << "the input not looked at yet";
  const auto look = [&](uint64_t now) {
    ASSERT_TRUE(core.begin_wait(0, now)) << "a look at the input is due at " << now;
    core.end_wait(false);
  };
  look(1000);
  EXPECT_TRUE(core.quiet(1000));
  EXPECT_FALSE(core.quiet(1001)) << "the next look is due";
  look(1001);
  EXPECT_FALSE(core.begin_wait(0, 1001)) << "one look a millisecond";
  look(1010);
  EXPECT_FALSE(core.quiet(1010)) << "the next frame is due";
  // Half an escape sequence must be expired on time; a resize repainted.
  core.present(screen, 1010, out);
  const uint8_t esc = 0x1b;
  core.input(&esc, 1, 1010);
  EXPECT_FALSE(core.quiet(1010));
  core.expire(2000);
  core.resized(80, 50, 2000);
  core.present(screen, 2000, out);
  look(2000);
  EXPECT_FALSE(core.quiet(2000)) << "a resize settling";
  dos::machine().keys.clear();
}

}  // namespace
