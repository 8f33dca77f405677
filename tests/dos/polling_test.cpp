// When the machine shows the screen and how it waits: a poll that finds
// nothing new sleeps until input, anything else only looks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "dos/backend.h"
#include "dos/conio.h"
#include "dos/dos.h"
#include "dos/stdout.h"
#include "tests/support/scratch_dir.h"

namespace {

// Writes what the machine asks of it: P present, W- wait for input, W0 look,
// Wn wait n ms, D delay told, S spawn.
class Recorder : public dos::Backend {
 public:
  std::string log;
  uint64_t clock = 0;
  void present(const dos::Screen&) override { log += "P "; }
  void wait(int ms) override {
    log += "W" + (ms < 0 ? std::string("-") : std::to_string(ms)) + " ";
    if (ms > 0) clock += uint64_t(ms);
  }
  uint64_t now_ms() override { return clock; }
  int spawn(const char*, const char* const[]) override {
    log += "S ";
    return 5;
  }
  void bell() override {}
  bool mouse_present() override { return true; }
  unsigned long far_free() override { return 0; }
  unsigned long near_free() override { return 0; }
  void delay_started(unsigned ms) override { log += "D" + std::to_string(ms) + " "; }
};

void mouse_poll() {
  REGPACK r{};
  r.r_ax = 3;
  intr(0x33, &r);
}

TEST(Polling, IdleOnlyWhenNothingChangedAndNothingWaits) {
  const struct {
    const char* what;
    std::function<void()> program;
    const char* log;
  } cases[] = {
      {"a second poll with nothing new sleeps",
       [] {
         putch('x');
         kbhit();
         kbhit();
       },
       "P W0 P W- "},
      {"a fresh machine with nothing drawn is idle at once", [] { kbhit(); }, "P W- "},
      {"mouse and key polls share the rule",
       [] {
         putch('x');
         mouse_poll();
         kbhit();
       },
       "P W0 P W- "},
      {"streaming bytes keep the loop awake, escape sequences too",
       [] {
         kbhit();
         stdout_write("\x1b[", 2);
         kbhit();
         stdout_putc('1');
         kbhit();
         kbhit();
       },
       "P W- P W0 P W0 P W- "},
      {"a key waiting is never slept on",
       [] {
         kbhit();
         dos::feed_key('a');
         kbhit();
         kbhit();
       },
       "P W- P W0 P W0 "},
      {"taking a key counts as a change (draining the buffer)",
       [] {
         dos::feed_key('a');
         kbhit();
         getch();
         kbhit();
         kbhit();
       },
       "P W0 P P W0 P W- "},
      {"moving the pointer, hiding it, a delay or a child between polls",
       [] {
         kbhit();
         dos::feed_mouse(5, 5, 0);
         kbhit();
         REGPACK r{};
         r.r_ax = 2;
         intr(0x33, &r);
         kbhit();
         delay(10);
         kbhit();
         kbhit();
       },
       "P W- P W0 P W0 P D10 W10 P W0 P W- "},
      {"getch on an empty buffer shows the screen and waits for input",
       [] {
         dos::feed_key('z');
         getch();
       },
       "P "},
      {"a delay shows the screen, then waits to its deadline", [] { delay(750); }, "P D750 W750 "},
      {"a delay of nothing only shows the screen", [] { delay(0); }, "P D0 "},
  };
  for (const auto& c : cases) {
    Recorder rec;
    dos::attach(&rec);
    c.program();
    EXPECT_EQ(rec.log, c.log) << c.what;
    dos::attach(nullptr);
  }
}

// A back end may tell that a busy program's polls have nothing to do (no
// frame, no look at the input due), and for how many: those are skipped
// without asking it again while the program writes, but never an idle one,
// nor one after the screen was shown or with a key waiting; what the next
// present shows is the screen as it is then.
TEST(Polling, BusyPollsTheBackEndCallsQuietAreSkipped) {
  struct Quiet : Recorder {
    int quiet = 3;
    int asked = 0;
    int cursor_col = 0;
    int quiet_polls() override {
      ++asked;
      return quiet;
    }
    void present(const dos::Screen& s) override {
      cursor_col = s.cursor_col;
      Recorder::present(s);
    }
  } rec;
  dos::attach(&rec);
  for (const char* c = "abcdefg"; *c; ++c) {
    stdout_putc(*c);
    kbhit();
  }
  EXPECT_EQ(rec.log, "") << "busy polls skipped";
  EXPECT_EQ(rec.asked, 3) << "asked at the first poll of each three";
  kbhit();
  EXPECT_EQ(rec.log, "P W- ") << "the idle poll shows the screen and waits";
  EXPECT_EQ(rec.cursor_col, 8);
  rec.log.clear();
  putch('x');
  kbhit();
  delay(0);
  putch('y');
  kbhit();
  EXPECT_EQ(rec.asked, 5) << "a present ends what was granted";
  dos::feed_key('k');  // let in between polls
  putch('u');
  EXPECT_EQ(kbhit(), 1) << "a key fed ends what was granted";
  putch('t');
  EXPECT_EQ(kbhit(), 1) << "no poll is skipped while a key waits";
  EXPECT_EQ(rec.asked, 5);
  getch();
  rec.log.clear();
  putch('z');
  dos::feed_mouse(1, 1, 1);  // a press to be latched
  dos::feed_mouse(1, 1, 0);  // and its quick release
  kbhit();
  EXPECT_EQ(rec.log, "P W0 ") << "a latched release is let go at the poll";
  rec.log.clear();
  rec.quiet = 0;
  putch('w');
  kbhit();
  EXPECT_EQ(rec.log, "P W0 ");
  dos::attach(nullptr);
}

// The console marks the rows it writes, but a program may write any cell
// through the video buffer's address: those writes keep it awake too.
TEST(Polling, WritesThroughTheVideoBufferCountAsChanges) {
  Recorder rec;
  dos::attach(&rec);
  uint16_t* video = video_memory();
  kbhit();
  kbhit();
  video[12 * VIDEO_COLS + 40] = 0x0741;
  kbhit();
  kbhit();
  cputs("x");  // a row the console writes, beside the ones written directly
  video[3 * VIDEO_COLS] = 0x0742;
  kbhit();
  kbhit();
  EXPECT_EQ(rec.log, "P W- P W- P W0 P W- P W0 P W- ");
  dos::attach(nullptr);
}

TEST(Polling, ScreenIsShownBeforeAChildAndOnRequest) {
  const qmtest::ScratchDir dir;
  std::ofstream("KID.DAT") << "x";
  Recorder rec;
  dos::attach(&rec);
  // A refused child shows nothing; a child starts on the screen shown.
  EXPECT_EQ(spawnv(P_WAIT, "NOPE.DAT", nullptr), -1);
  EXPECT_EQ(spawnv(P_WAIT, "KID.DAT", nullptr), 5);
  dos::present_now();
  EXPECT_EQ(rec.log, "P S P ");
  // After a child the next poll looks, it does not sleep.
  rec.log.clear();
  kbhit();
  kbhit();
  spawnv(P_WAIT, "KID.DAT", nullptr);
  kbhit();
  EXPECT_EQ(rec.log, "P W0 P W- P S P W0 ");
  dos::attach(nullptr);
}

TEST(Polling, TheScreenShownCarriesCursorAndPointer) {
  struct Keeper : Recorder {
    dos::Screen last{};
    void present(const dos::Screen& s) override { last = s; }
  } rec;
  dos::attach(&rec, 0x1F);
  textmode(C4350);
  gotoxy(7, 9);
  _setcursortype(_SOLIDCURSOR);
  REGPACK r{};  // reset in 80x50, then show
  intr(0x33, &r);
  r.r_ax = 1;
  intr(0x33, &r);
  dos::feed_mouse(80, 50, 0);
  dos::present_now();
  EXPECT_EQ(rec.last.cells, video_memory());
  EXPECT_EQ(rec.last.rows, 50);
  EXPECT_EQ(rec.last.cursor_col, 7);
  EXPECT_EQ(rec.last.cursor_row, 9);
  EXPECT_EQ(rec.last.cursor_shape, _SOLIDCURSOR);
  EXPECT_TRUE(rec.last.pointer_shown);
  EXPECT_EQ(rec.last.pointer_col, 80);
  EXPECT_EQ(rec.last.pointer_row, 50);
  // A mode switch leaves the driver's range; below the rows shown the pointer
  // is not seen.
  textmode(C80);
  dos::present_now();
  EXPECT_FALSE(rec.last.pointer_shown);
  dos::attach(nullptr);
}

}  // namespace
