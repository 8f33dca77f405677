// The headless back end: its virtual clock, the script and when it is
// delivered, stopping a program that waits with nothing left to do, and
// starting programs afresh.
#include "dos/headless.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "dos/conio.h"
#include "dos/dos.h"

namespace {

dos::Headless* current;
struct Seen {
  int key;
  uint64_t at;
};
std::vector<Seen> seen;

int poll_forever() {
  REGPACK r{};
  for (;;) {
    r.r_ax = 3;
    intr(0x33, &r);
    if (kbhit()) {
      int k = getch();
      seen.push_back({k, current->now()});
      cprintf("%c", k);  // the screen changes after every key
    }
  }
}

int delays_then_waits() {
  delay(750);
  for (int i = 0; i < 3; ++i) delay(8);
  return getch();
}

// Flashes a prompt until a key: the screen never settles, time moves.
int flash_until_key() {
  for (;;) {
    gotoxy(1, 1);
    textcolor(15);
    cputs("PRESS");
    delay(100);
    gotoxy(1, 1);
    textcolor(7);
    cputs("PRESS");
    delay(100);
    if (kbhit()) return getch();
  }
}

TEST(Headless, IdlePollingLoopEndsStillRunning) {
  dos::Headless h;
  current = &h;
  seen.clear();
  EXPECT_EQ(h.run(poll_forever), dos::Headless::STILL_RUNNING);
  EXPECT_EQ(h.now(), 0u) << "no delay, so no time";
  EXPECT_TRUE(seen.empty());
  // Outside run() nothing can stop it: a getch for a key never scripted
  // fails instead of hanging.
  EXPECT_THROW(getch(), std::logic_error);
}

TEST(Headless, DelaysAdvanceTheClockExactly) {
  dos::Headless h;
  std::vector<unsigned> told;
  h.on_delay([&](unsigned ms) { told.push_back(ms); });
  h.at(100).key('a');  // arrives during the first delay, which still lasts
  EXPECT_EQ(h.run(delays_then_waits), 'a');
  EXPECT_EQ(h.now(), 774u);
  EXPECT_EQ(told, (std::vector<unsigned>{750, 8, 8, 8}));
}

TEST(Headless, ScriptTiming) {
  const struct {
    const char* what;
    std::function<void(dos::Headless&)> script;
    std::vector<std::pair<int, uint64_t>> keys;  // key, clock when read
    uint64_t end;
  } cases[] = {
      {"untimed keys come one per idle wait",
       [](dos::Headless& h) { h.keys("ab"); },
       {{'a', 0}, {'b', 0}},
       0},
      {"an idle wait jumps to a timed event",
       [](dos::Headless& h) { h.at(5000).key('x'); },
       {{'x', 5000}},
       5000},
      {"wait is counted from the previous event",
       [](dos::Headless& h) {
         h.at(1000).key('a').after(200).key('b').after(50).after(50).key('c');
       },
       {{'a', 1000}, {'b', 1200}, {'c', 1300}},
       1300},
      {"wait after at moves the time",
       [](dos::Headless& h) { h.at(10).after(5).key('q'); },
       {{'q', 15}},
       15},
      {"a trailing wait keeps the program going",
       [](dos::Headless& h) { h.key('k').after(900); },
       {{'k', 0}},
       900},
      {"an extended key is one event of two bytes",
       [](dos::Headless& h) { h.ext(80); },
       {{0, 0}, {80, 0}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dos::Headless h;
    current = &h;
    seen.clear();
    c.script(h);
    EXPECT_EQ(h.run(poll_forever), dos::Headless::STILL_RUNNING);
    std::vector<std::pair<int, uint64_t>> got;
    for (auto s : seen) got.push_back({s.key, s.at});
    EXPECT_EQ(got, c.keys);
    EXPECT_EQ(h.now(), c.end);
  }
}

TEST(Headless, UntimedInputWaitsForTheProgramToWait) {
  dos::Headless h;
  h.key('k');
  // During the delays nothing is delivered; the poll after them is a wait.
  EXPECT_EQ(h.run(flash_until_key), 'k');
  EXPECT_EQ(h.now(), 200u);
  // With nothing scripted a flashing prompt is stopped, not left spinning.
  EXPECT_EQ(h.run(flash_until_key), dos::Headless::STILL_RUNNING);
  EXPECT_EQ(h.text(1, 1, 5), "PRESS") << "the screen stays readable";
}

int read_typeahead_across_a_delay() {
  const int first = getch();
  delay(100);
  return kbhit() ? first * 256 + getch() : -1;
}

TEST(Headless, AKeyAlreadyWaitingIsReadEvenWithTheScriptUsedUp) {
  dos::Headless h;
  h.typeahead("ab");
  EXPECT_EQ(h.run(read_typeahead_across_a_delay), 'a' * 256 + 'b');
}

TEST(Headless, MouseStatesAreDeliveredAsScripted) {
  dos::Headless h;
  static std::vector<std::pair<int, int>> clicks;
  clicks.clear();
  h.mouse(10, 5, 1).mouse(10, 5, 0).mouse_px(100, 60, 2);
  int (*program)() = []() -> int {
    REGPACK r{};
    for (;;) {
      r.r_ax = 3;
      intr(0x33, &r);
      if (r.r_bx) clicks.push_back({r.r_cx / 8 + 1, r.r_bx});
      kbhit();
    }
  };
  EXPECT_EQ(h.run(program), dos::Headless::STILL_RUNNING);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{10, 1}, {13, 2}}));
}

int write_and_end() {
  EXPECT_EQ(video_memory()[0], 0x0720) << "each run starts on a blank screen";
  cputs("run");
  EXPECT_EQ(kbhit(), 0) << "and an empty keyboard";
  textmode(C4350);
  gotoxy(3, 40);
  return 1;
}

TEST(Headless, EachRunStartsAfresh) {
  dos::Headless h;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(h.run(write_and_end), 1);
    EXPECT_EQ(h.mode(), 64);
    EXPECT_EQ(h.cursor_x(), 3);
    EXPECT_EQ(h.cursor_y(), 40);
  }
}

}  // namespace
