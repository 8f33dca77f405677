// The direct console and standard output on one screen: windows, wrap,
// scrolling, control bytes, text modes and the start-up colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dos/conio.h"
#include "dos/dos.h"
#include "dos/headless.h"
#include "dos/stdout.h"

namespace {

// Every cell a '.', so a write that strays outside a window shows.
void dot_screen() {
  for (int i = 0; i < VIDEO_COLS * VIDEO_ROWS; ++i) video_memory()[i] = 0x0700 | '.';
}

// Rows r1..r2 of columns c1..c2, joined by '|'.
std::string region(const dos::Headless& h, int c1, int r1, int c2, int r2) {
  std::string s;
  for (int r = r1; r <= r2; ++r) s += (r > r1 ? "|" : "") + h.text(r, c1, c2);
  return s;
}

struct OutputCase {
  const char* what;
  int left, top, right, bottom;  // the window
  const char* text;
  int c1, r1, c2, r2;  // the region looked at, with a margin round the window
  const char* shows;
  int x, y;  // wherex, wherey afterwards
};

TEST(Console, OutputInWindows) {
  const OutputCase cases[] = {
      {"wraps at the right edge", 10, 5, 14, 7, "abcdefg", 9, 4, 15, 8,
       ".......|.abcde.|.fg....|.......|.......", 3, 2},
      {"writing the bottom-right cell scrolls the window", 10, 5, 12, 6, "abcdef", 9, 4, 13, 7,
       ".....|.def.|.   .|.....", 1, 2},
      {"a window one row taller keeps the corner", 10, 5, 12, 7, "abcdef", 9, 4, 13, 8,
       ".....|.abc.|.def.|.....|.....", 1, 3},
      {"line feed moves down without returning", 5, 5, 20, 10, "ab\ncd", 5, 5, 10, 6,
       "ab....|..cd..", 5, 2},
      {"line feed on the last row scrolls the window only", 3, 3, 8, 4, "ab\ncd\ne", 2, 2, 9, 5,
       "........|...cd...|.    e .|........", 6, 2},
      {"carriage return goes to the window's first column", 5, 5, 20, 10, "abc\rX", 5, 5, 8, 5,
       "Xbc.", 2, 1},
      {"backspace steps back, never past the left edge", 5, 5, 20, 10, "abc\b\bX\r\bY", 4, 5, 8, 5,
       ".YXc.", 2, 1},
      {"bell writes nothing", 1, 1, 80, 25, "a\ab", 1, 1, 3, 1, "ab.", 3, 1},
      {"control glyphs other than those four are written", 1, 1, 80, 25, "\t\x1b", 1, 1, 3, 1,
       "\t\x1b.", 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dos::Headless h;
    dot_screen();
    window(c.left, c.top, c.right, c.bottom);
    cputs(c.text);
    EXPECT_EQ(region(h, c.c1, c.r1, c.c2, c.r2), c.shows);
    EXPECT_EQ(wherex(), c.x);
    EXPECT_EQ(wherey(), c.y);
  }
}

TEST(Console, ScrolledLineTakesTheCurrentAttribute) {
  dos::Headless h;
  window(1, 1, 3, 1);
  textattr(0x1E);
  cputs("abc");
  EXPECT_EQ(h.cell(1, 1), 0x1E20);
  EXPECT_EQ(h.cell(4, 1), 0x0720);
}

TEST(Console, GotoxyAndWindowsOutsideAreIgnored) {
  dos::Headless h;
  window(10, 5, 14, 7);
  gotoxy(2, 2);
  const struct { int x, y; } outside[] = {{0, 1}, {1, 0}, {6, 1}, {1, 4}, {-3, 2}};
  for (auto p : outside) gotoxy(p.x, p.y);
  EXPECT_EQ(h.cursor_x(), 11);
  EXPECT_EQ(h.cursor_y(), 6);
  gotoxy(5, 3);
  EXPECT_EQ(h.cursor_x(), 14);
  EXPECT_EQ(h.cursor_y(), 7);

  // In 80x25 a window reaching row 26 is as invalid as a reversed one.
  const struct {
    int l, t, r, b;
  } invalid[] = {{0, 1, 10, 10}, {1, 0, 10, 10}, {5, 1, 4, 3},
                 {1, 5, 10, 4},  {1, 1, 81, 25}, {1, 1, 80, 26}};
  for (auto w : invalid) window(w.l, w.t, w.r, w.b);
  gotoxy(1, 1);
  EXPECT_EQ(h.cursor_x(), 10);
  EXPECT_EQ(h.cursor_y(), 5);
  textmode(C4350);
  window(1, 1, 80, 50);
  gotoxy(80, 50);
  EXPECT_EQ(h.cursor_y(), 50);
}

TEST(Console, ClrscrFillsTheWindowAndHomes) {
  dos::Headless h;
  dot_screen();
  window(3, 2, 5, 3);
  textcolor(14);
  textbackground(1);
  cputs("xy");
  clrscr();
  EXPECT_EQ(region(h, 2, 1, 6, 4), ".....|.   .|.   .|.....");
  EXPECT_EQ(h.attr(3, 2), 0x1E);
  EXPECT_EQ(h.cursor_x(), 3);
  EXPECT_EQ(h.cursor_y(), 2);
}

TEST(Console, ColoursBuildTheAttribute) {
  dos::Headless h;
  const struct {
    int fg, bg;
    uint8_t attr;
  } cases[] = {{15, 0, 0x0F}, {140, 0, 0x8C}, {12, 7, 0x7C}, {7, 9, 0x17}, {16 + 5, 0, 0x05}};
  for (auto c : cases) {
    textattr(0);
    textcolor(c.fg);
    textbackground(c.bg);
    putch('x');
    EXPECT_EQ(h.attr(h.cursor_x() - 1, h.cursor_y()), c.attr) << c.fg << " on " << c.bg;
  }
}

TEST(Console, CprintfFormatsAndWritesEveryByte) {
  dos::Headless h;
  EXPECT_EQ(cprintf("%3d%c", 7, 0), 4);
  EXPECT_EQ(h.text(1, 1, 5), std::string("  7\0 ", 5));
  std::string wide(700, 'w');
  cprintf("\r\n%s!", wide.c_str());
  EXPECT_EQ(h.ch(1 + 700 % 80, 2 + 700 / 80), '!');
}

TEST(TextMode, SwitchesOnlyWhenTheModeDiffers) {
  dos::Headless::Options o;
  o.startup_attr = 0x9E;  // blinking yellow on blue under the prompt
  dos::Headless h(o);
  EXPECT_EQ(h.cell(1, 1), 0x9E20);
  clrscr();
  EXPECT_EQ(h.attr(1, 1), 0x1E) << "the console starts in the start-up colours, blink cleared";

  window(10, 10, 20, 20);
  textattr(0x4F);
  cputs("keep");
  textmode(C80);  // already in it: nothing switched, nothing cleared
  EXPECT_EQ(h.text(10, 10, 13), "keep");
  EXPECT_EQ(h.rows(), 25);
  EXPECT_EQ(wherex(), 14) << "the window is the whole screen again";
  putch('!');
  EXPECT_EQ(h.attr(14, 10), 0x1E);

  textmode(C4350);
  EXPECT_EQ(h.mode(), 64);
  EXPECT_EQ(h.rows(), 50);
  EXPECT_EQ(h.cell(10, 10), 0x0720);
  EXPECT_EQ(h.cell(80, 50), 0x0720);
  EXPECT_EQ(h.cursor_x(), 1);
  EXPECT_EQ(h.cursor_y(), 1);
  gotoxy(1, 50);
  cputs("low");
  textmode(C4350);
  EXPECT_EQ(h.text(50, 1, 3), "low");

  textmode(C80);
  EXPECT_EQ(h.rows(), 25);
  EXPECT_EQ(h.cell(1, 50), 0x0720) << "the rows a mode hides are cleared too";
  textmode(BW40);  // not a mode of this machine
  EXPECT_EQ(h.mode(), 3);
}

TEST(TextMode, CursorShapeSurvivesModeSwitches) {
  dos::Headless h;
  _setcursortype(_NOCURSOR);
  textmode(C4350);
  EXPECT_EQ(h.cursor_shape(), _NOCURSOR);
  _setcursortype(_NORMALCURSOR);
  EXPECT_EQ(h.cursor_shape(), _NORMALCURSOR);
}

TEST(StandardOutput, SharesTheCursorIgnoresTheWindowKeepsItsOwnColours) {
  dos::Headless h;
  window(10, 5, 20, 6);
  textcolor(15);
  gotoxy(3, 1);
  stdout_puts("ab");
  cputs("c");
  EXPECT_EQ(h.text(5, 12, 14), "abc");
  EXPECT_EQ(h.attr(12, 5), 0x07) << "standard output keeps its own attribute";
  EXPECT_EQ(h.attr(14, 5), 0x0F);
  stdout_printf("%s\n\a\x1b[1;31mX", "d");
  EXPECT_EQ(h.ch(15, 5), 'd');
  EXPECT_EQ(h.ch(1, 6), 'X') << "a line feed returns to the screen's first column";
  EXPECT_EQ(h.attr(1, 6), 0x0C);
  EXPECT_EQ(h.bells(), 1);
  EXPECT_EQ(wherey(), 2);
}

TEST(StandardOutput, ScrollsTheScreenOfTheModeShown) {
  dos::Headless h;
  textmode(C4350);
  gotoxy(1, 50);
  stdout_puts("bottom\n");
  EXPECT_EQ(h.text(49, 1, 6), "bottom");
  EXPECT_EQ(h.cursor_y(), 50);
  textmode(C80);
  video_memory()[25 * VIDEO_COLS] = 0x0741;
  gotoxy(1, 25);
  stdout_puts("x\n");
  EXPECT_EQ(h.ch(1, 24), 'x');
  EXPECT_EQ(h.cell(1, 26), 0x0741) << "rows the mode hides are left alone";
}

// A byte at a time, standard output waits for the console driver, which
// takes it in blocks: the screen, the cursor and the bells come out as for
// the same bytes written at once, whether the key tests between the bytes
// are skipped (a back end that grants quiet polls) or judged in full.
TEST(StandardOutput, AByteAtATimeEndsAsAllAtOnce) {
  std::string piece;  // colours, text, wraps, tabs, moves, bells; blocks long
  for (int i = 0; piece.size() < 3 * 4096 + 17; ++i) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "\x1b[%d;%dm", 30 + i % 8, 40 + i / 8 % 8);
    piece.append(colour).append(size_t(i % 90), char(0xB0 + i % 3));
    piece.append(i % 5 ? "\r\n" : "\t\x1b[2A\x1b[5C\a");
  }
  struct Seen {
    std::vector<uint16_t> cells;
    int x, y, bells;
    bool operator==(const Seen&) const = default;
  };
  const auto seen = [](const dos::Headless& h) {
    Seen s{{}, h.cursor_x(), h.cursor_y(), h.bells()};
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= VIDEO_COLS; ++col) s.cells.push_back(h.cell(col, row));
    return s;
  };
  Seen at_once;
  {
    dos::Headless h;
    stdout_write(piece.data(), piece.size());
    at_once = seen(h);
  }
  struct Granting : dos::Headless {
    int quiet_polls() override { return 1000; }
  };
  for (const bool grants : {false, true}) {
    SCOPED_TRACE(grants ? "polls skipped" : "polls in full");
    std::unique_ptr<dos::Headless> h =
        grants ? std::make_unique<Granting>() : std::make_unique<dos::Headless>();
    for (char c : piece) {
      stdout_putc(c);
      kbhit();
    }
    EXPECT_EQ(seen(*h), at_once);
  }
  dos::Headless h;
  for (char c : piece) stdout_putc(c);
  EXPECT_EQ(seen(h), at_once) << "with no poll between the bytes";
}

// Whatever the program does next finds the bytes waiting on the screen.
TEST(StandardOutput, TheBytesWaitingAreThereForEveryServiceAfter) {
  const struct {
    const char* what;
    bool (*after)();  // after "ab" and a bell at 1,1; false if it saw them not
    const char* row1;
    int x;
  } cases[] = {
      {"the console writes after them", [] { return cputs("c") == 'c'; }, "abc", 4},
      {"the cursor asked for", [] { return wherex() == 3; }, "ab", 3},
      {"the video buffer read", [] { return video_memory()[1] == (0x0700 | 'b'); }, "ab", 3},
      {"a delay", [] { return delay(0), true; }, "ab", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dos::Headless h;
    for (char b : std::string("ab\a")) stdout_putc(b);
    EXPECT_TRUE(c.after());
    EXPECT_EQ(h.text(1, 1, int(std::strlen(c.row1))), c.row1);
    EXPECT_EQ(h.cursor_x(), c.x);
    EXPECT_EQ(h.bells(), 1);
  }
}

}  // namespace
