// The keyboard buffer, the mouse driver behind interrupt 0x33, program
// execution and the free-memory figures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dos/conio.h"
#include "dos/dos.h"
#include "dos/headless.h"
#include "tests/support/scratch_dir.h"

namespace {

std::vector<int> got;

int read_keys_forever() {
  for (;;) got.push_back(getch());
}

// The buffer holds 15 keys, as the BIOS's does: what is typed beyond them
// before the program reads is dropped, the burst with one beep, and what
// comes after it has read gets in again. An extended key is one key.
TEST(Keyboard, TypeAheadHoldsFifteenKeysInOrder) {
  got.clear();
  dos::Headless h;
  std::string burst;
  for (int i = 0; i < 40; ++i) burst += char('a' + i % 26);
  h.typeahead(burst).ext(72).key(27).keys("\r\x03");
  EXPECT_EQ(h.run(read_keys_forever), dos::Headless::STILL_RUNNING);
  std::vector<int> want(burst.begin(), burst.begin() + 15);
  want.insert(want.end(), {0, 72, 27, 13, 3});
  EXPECT_EQ(got, want);
  EXPECT_EQ(h.bells(), 1);
}

// Keys past the full buffer beep once a burst: a paste, a key held down. A
// key that comes once the beep is over beeps again.
TEST(Keyboard, ABurstPastTheBufferBeepsOnce) {
  struct Case {
    const char* what;
    std::function<void(dos::Headless&)> script;
    int bells;
  };
  const Case cases[] = {
      {"a paste of 20,000 keys", [](dos::Headless& h) { h.typeahead(std::string(20000, 'p')); }, 1},
      {"a key held, repeating every 33 ms",
       [](dos::Headless& h) {
         h.typeahead(std::string(15, 'k'));
         for (int i = 0; i < 30; ++i) h.after(33).key('k');
       },
       1},
      {"three keys a second apart",
       [](dos::Headless& h) {
         h.typeahead(std::string(15, 'k'));
         for (int i = 0; i < 3; ++i) h.after(1000).key('k');
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::Headless h;
    c.script(h);
    // Looks for five seconds but reads nothing, so the keys stay in the
    // buffer; then reads them all and waits.
    EXPECT_EQ(h.run([] {
      for (int i = 0; i < 500; ++i) {
        delay(10);
        kbhit();
      }
      while (kbhit()) getch();
      return getch();
    }),
              dos::Headless::STILL_RUNNING);
    EXPECT_EQ(h.bells(), c.bells);
  }
}

// Polls after delays, reading nothing, so the script's events pile up in the
// buffer; then counts the keys there.
int g_keys_buffered = 0;
int let_keys_pile_up_then_count() {
  for (int i = 0; i < 3; ++i) {
    delay(1);
    kbhit();
  }
  g_keys_buffered = 0;
  while (kbhit()) {
    if (getch() == 0) getch();
    ++g_keys_buffered;
  }
  return 0;
}

TEST(Keyboard, AnExtendedKeyTakesOnePlaceInTheBuffer) {
  dos::Headless h;
  h.typeahead(std::string(14, 'k')).after(1).ext(72).after(1).key('z');
  EXPECT_EQ(h.run(let_keys_pile_up_then_count), 0);
  EXPECT_EQ(g_keys_buffered, 15) << "fourteen keys and the extended one";
  EXPECT_EQ(h.bells(), 1) << "the key after them had no room";
}

struct Regs : REGPACK {
  Regs(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) : REGPACK{} {
    r_ax = ax;
    r_cx = cx;
    r_dx = dx;
  }
};

Regs mouse(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r(ax, cx, dx);
  intr(0x33, &r);
  return r;
}

TEST(MouseDriver, ResetAnswersAndHides) {
  dos::Headless h;
  mouse(1);
  EXPECT_TRUE(h.pointer_shown()) << "a fresh machine's driver starts as after a reset";
  Regs r = mouse(0);
  EXPECT_EQ(r.r_ax, 0xFFFF);
  EXPECT_FALSE(h.pointer_shown());
  Regs s = mouse(3);
  EXPECT_EQ(s.r_cx, 320);
  EXPECT_EQ(s.r_dx, 96) << "the middle of 80x25, on a cell";
  EXPECT_EQ(s.r_bx, 0);
}

TEST(MouseDriver, HideShowCounter) {
  // 'R' reset, 'S' show, 'H' hide.
  const struct {
    const char* calls;
    bool shown;
  } cases[] = {
      {"R", false},      {"RS", true},   {"RSS", true},    {"RSSH", false},
      {"RHS", false},    {"RHSS", true}, {"RHHSS", false}, {"RHHSSS", true},
      {"RSSSSH", false}, {"RSRS", true}, {"RSR", false},
  };
  for (const auto& c : cases) {
    dos::Headless h;
    for (const char* p = c.calls; *p; ++p) mouse(*p == 'R' ? 0 : *p == 'S' ? 1 : 2);
    EXPECT_EQ(h.pointer_shown(), c.shown) << c.calls;
  }
}

TEST(MouseDriver, PositionsClampToTheRanges) {
  dos::Headless h;
  textmode(C4350);
  mouse(0);
  const struct {
    const char* what;
    uint16_t ax, cx, dx;  // a call, or ax 99 for a fed pointer at cell (cx, dx)
    int x, y;             // what function 3 reads afterwards
  } steps[] = {
      {"fed bottom-right cell", 99, 80, 50, 632, 392},
      {"set inside", 4, 80, 80, 80, 80},
      {"vertical range pulls the pointer in", 8, 8, 64, 80, 64},
      {"set below the range", 4, 100, 300, 100, 64},
      {"set above the range", 4, 100, 0, 100, 8},
      {"reversed range is taken in order", 8, 200, 160, 100, 160},
      {"horizontal range", 7, 16, 40, 40, 160},
      {"fed outside both ranges", 99, 1, 1, 16, 160},
      {"reset forgets the ranges", 0, 0, 0, 320, 200},
      {"and the whole screen is reachable again", 99, 1, 50, 0, 392},
  };
  for (const auto& s : steps) {
    if (s.ax == 99)
      dos::feed_mouse(s.cx, s.dx, 0);
    else
      mouse(s.ax, s.cx, s.dx);
    Regs r = mouse(3);
    EXPECT_EQ(r.r_cx, s.x) << s.what;
    EXPECT_EQ(r.r_dx, s.y) << s.what;
  }
}

// A terminal larger than the screen reports the blank area beside and below
// it too: a press there is no press, nor is its release wherever that comes,
// and the pointer stops at the screen's edge. A press on the screen that is
// let go beside it is a click like any other.
TEST(MouseDriver, PressesBesideTheScreenAreNotPassedOn) {
  struct Report {
    int col, row, buttons;  // as the terminal reports them
    uint16_t word;          // what function 3 reads then
    int at_col, at_row;
  };
  const struct {
    const char* what;
    std::vector<Report> reports;
  } cases[] = {
      {"a click beside the screen", {{95, 5, 1, 0, 80, 5}, {95, 5, 0, 0, 80, 5}}},
      {"a click below the mode's rows", {{10, 30, 1, 0, 10, 25}, {10, 30, 0, 0, 10, 25}}},
      {"pressed beside, let go on the screen",
       {{95, 5, 1, 0, 80, 5}, {10, 5, 1, 0, 10, 5}, {10, 5, 0, 0, 10, 5}}},
      {"pressed on the screen, let go beside",
       {{10, 5, 1, 1, 10, 5}, {95, 5, 1, 1, 80, 5}, {95, 5, 0, 0, 80, 5}}},
      {"another button pressed on the screen while the one pressed beside is held",
       {{95, 5, 1, 0, 80, 5}, {10, 5, 3, 2, 10, 5}, {10, 5, 2, 2, 10, 5}, {10, 5, 0, 0, 10, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dos::Headless h;
    mouse(0);
    for (const Report& r : c.reports) {
      dos::feed_mouse(r.col, r.row, r.buttons);
      const Regs read = mouse(3);
      EXPECT_EQ(read.r_bx, r.word) << r.col << "," << r.row << " buttons " << r.buttons;
      EXPECT_EQ(read.r_cx, (r.at_col - 1) * 8);
      EXPECT_EQ(read.r_dx, (r.at_row - 1) * 8);
    }
  }
}

TEST(MouseDriver, ButtonWordAndPixelFeed) {
  dos::Headless h;
  textmode(C4350);
  mouse(0);
  const struct {
    int buttons;
    uint16_t word;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 4}, {3, 3}, {8 | 1, 1}};
  for (auto c : cases) {
    dos::feed_mouse_px(13, 21, c.buttons);
    Regs r = mouse(3);
    EXPECT_EQ(r.r_bx, c.word);
    EXPECT_EQ(r.r_cx, 13);
    EXPECT_EQ(r.r_dx, 21);
  }
}

// The button states a program reads with function 3, and when.
std::vector<std::pair<int, uint64_t>> buttons_read;
dos::Headless* clock_of_test;

void read_button_change() {
  Regs r = mouse(3);
  if (buttons_read.empty() || buttons_read.back().first != r.r_bx)
    buttons_read.push_back({r.r_bx, clock_of_test->now()});
}

int poll_buttons() {
  for (;;) {
    read_button_change();
    kbhit();
  }
}

int read_buttons_after_each_key() {
  for (;;) {
    getch();
    read_button_change();
    read_button_change();
  }
}

// A quick click comes from the terminal as a press and its release in one
// read: the driver holds the release back until the program has read the
// press once, or 150 ms from the press, so that a program polling the
// buttons sees the click and one that does not look is not left with a
// button down.
TEST(MouseDriver, AQuickClicksReleaseWaitsForThePressToBeRead) {
  const struct {
    const char* what;
    int (*program)();
    std::function<void(dos::Headless&)> script;
    std::vector<std::pair<int, uint64_t>> want;  // button word read, and when
  } cases[] = {
      {"a program polling the buttons sees the press, then the release",
       poll_buttons,
       [](dos::Headless& h) { h.at(1000).click(10, 5); },
       {{1, 1000}, {0, 1000}}},
      {"a program reading them 100 ms later still sees the press",
       read_buttons_after_each_key,
       [](dos::Headless& h) { h.click(10, 5).after(100).key('x'); },
       {{1, 100}, {0, 100}}},
      {"one reading them 400 ms later finds them up",
       read_buttons_after_each_key,
       [](dos::Headless& h) { h.click(10, 5).after(400).key('x'); },
       {{0, 400}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dos::Headless h;
    clock_of_test = &h;
    buttons_read.clear();
    c.script(h);
    EXPECT_EQ(h.run(c.program), dos::Headless::STILL_RUNNING);
    EXPECT_EQ(buttons_read, c.want);
  }
}

TEST(MouseDriver, AbsentDriverLeavesRegistersAlone) {
  dos::Headless::Options o;
  o.mouse_driver = false;
  dos::Headless h(o);
  for (uint16_t fn : {0, 1, 3, 4, 8}) {
    Regs r(fn, 1234, 5678);
    r.r_bx = 42;
    intr(0x33, &r);
    EXPECT_EQ(r.r_ax, fn);
    EXPECT_EQ(r.r_bx, 42);
    EXPECT_EQ(r.r_cx, 1234);
    EXPECT_EQ(r.r_dx, 5678);
  }
  EXPECT_FALSE(h.pointer_shown());
  dos::Headless with_mouse;
  Regs other(0);
  intr(0x10, &other);
  EXPECT_EQ(other.r_ax, 0) << "only 0x33 is answered";
}

class InTempDir : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream("CHILD.DAT") << "x";
    std::filesystem::create_directory("sub");
    std::ofstream("sub/CHILD.DAT") << "x";
  }
  qmtest::ScratchDir dir_;
};

TEST_F(InTempDir, SpawnRunsOnlyAFileOfTheCurrentDirectory) {
  dos::Headless h;
  const char* const argv[] = {"CHILD.DAT", "-v", nullptr};
  const char* refused[] = {"sub/CHILD.DAT", "./CHILD.DAT", "/bin/true", "MISSING.DAT", "sub", ""};
  for (const char* path : refused) EXPECT_EQ(spawnv(P_WAIT, path, argv), -1) << path;
  EXPECT_EQ(spawnv(P_WAIT, nullptr, argv), -1);
  EXPECT_TRUE(h.spawned().empty());

  EXPECT_EQ(spawnv(P_WAIT, "CHILD.DAT", argv), 0);
  h.on_spawn([](const std::vector<std::string>& args) { return args.size() == 2 ? 7 : -1; });
  EXPECT_EQ(spawnv(P_WAIT, "CHILD.DAT", argv), 7);
  ASSERT_EQ(h.spawned().size(), 2u);
  EXPECT_EQ(h.spawned()[0], (std::vector<std::string>{"CHILD.DAT", "-v"}));
  EXPECT_EQ(h.spawned_paths()[1], "CHILD.DAT");
}

dos::Headless* shared;

int child_program() {
  // The caller's screen, cursor and type-ahead are here; the console is new.
  EXPECT_EQ(shared->text(1, 1, 6), "parent");
  EXPECT_EQ(wherex(), 6) << "a whole-screen window";
  EXPECT_EQ(getch(), 'k');
  cputs("child");
  EXPECT_EQ(shared->attr(6, 1), 0x1E) << "the colours under the cursor, blink cleared";
  textmode(C4350);
  cputs("waiting");
  return getch() == 'q' ? 3 : 4;
}

int parent_program() {
  textattr(0x9E);
  cputs("parent");
  window(6, 1, 80, 25);  // the cursor back on the 't'
  textattr(0x4F);
  dos::feed_key('k');  // typed ahead before the child starts
  int result = spawnv(P_WAIT, "CHILD.DAT", nullptr);
  EXPECT_EQ(shared->mode(), 64) << "the mode the child left";
  putch('!');
  EXPECT_EQ(shared->attr(8, 1), 0x4F) << "the caller's console is its own again";
  EXPECT_EQ(wherex(), 4);
  return result;
}

TEST_F(InTempDir, AChildRunsOnTheCallersMachine) {
  dos::Headless h;
  shared = &h;
  h.on_spawn([&](const std::vector<std::string>&) { return h.run(child_program); });
  h.key('q');
  EXPECT_EQ(h.run(parent_program), 3);
  // Used up while the child waits: the whole run is still running, and the
  // screen is the child's.
  EXPECT_EQ(h.run(parent_program), dos::Headless::STILL_RUNNING);
  EXPECT_EQ(h.text(1, 1, 7), "waiting");
  EXPECT_EQ(h.mode(), 64);
}

TEST(FreeMemory, FiguresComeFromTheBackEnd) {
  dos::Headless::Options o;
  o.far_free = 123456;
  o.near_free = 4321;
  dos::Headless h(o);
  EXPECT_EQ(farcoreleft(), 123456u);
  EXPECT_EQ(coreleft(), 4321u);
  // The host's own figure, whole: MemAvailable, which moves a little
  // between two reads.
  unsigned long long kb = 0;
  std::ifstream meminfo("/proc/meminfo");
  for (std::string name; meminfo >> name && name != "MemAvailable:";) meminfo.ignore(256, '\n');
  meminfo >> kb;
  ASSERT_GT(kb, 0u);
  const double far = double(dos::host_far_free()), want = double(kb) * 1024;
  EXPECT_NEAR(far, want, want / 20);
}

}  // namespace
