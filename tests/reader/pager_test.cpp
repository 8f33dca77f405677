// The article pager in the whole reader: opened from menu 1, item 1, paged with
// keys and the mouse.
#include <cstring>
#include <stdexcept>

#include "tests/reader/fixture.h"

namespace reader_test {
namespace {

using dos::Headless;

constexpr int FIRST_ROW = 5, LAST_ROW = 21;

std::string Shown(int line) {
  std::string text = "line " + std::to_string(line);
  return text + std::string(80 - text.size(), ' ');
}

class PagerTest : public ::testing::Test {
 protected:
  void Article(int lines) {
    VolumeFile().Record(1, ArticleRecord("Title", "Author", NumberedBody(lines))).Write();
  }
  // The page shows lines first to last on rows 5 onward, the rest blank.
  void ExpectPage(const Headless& h, int first, int last, const char* percent) {
    ASSERT_EQ(h.mode(), 3);
    for (int row = FIRST_ROW; row <= LAST_ROW; ++row) {
      const int line = first + row - FIRST_ROW;
      EXPECT_EQ(h.text(row), line <= last ? Shown(line) : std::string(80, ' ')) << "row " << row;
    }
    EXPECT_EQ(h.text(3, 70, 72), percent);
    const int block = std::strcmp(percent, "100") == 0 ? 2 : 1;
    EXPECT_EQ(h.cell(80, block), 219) << "the block, black on black";
    EXPECT_EQ(h.cell(80, 3 - block), ' ');
  }
  ScratchDir dir_;
};

struct PageCase {
  const char* what;
  int lines;
  std::vector<int> scans;  // extended keys after opening
  int first, last;
  const char* percent;
};

TEST_F(PagerTest, KeysMoveThePage) {
  const PageCase cases[] = {
      {"100 lines: opening", 100, {}, 1, 17, "  0"},
      {"100 lines: down", 100, {80}, 2, 18, " 18"},
      {"100 lines: up at the top", 100, {72}, 1, 17, "  0"},
      {"100 lines: page down", 100, {81}, 17, 33, " 33"},
      {"100 lines: end", 100, {79}, 84, 100, "100"},
      {"100 lines: end, home", 100, {79, 71}, 1, 17, "  0"},
      {"100 lines: end, page up", 100, {79, 73}, 68, 84, " 84"},
      {"100 lines: page down stops at the end", 100, {81, 81, 81, 81, 81, 81, 81}, 84, 100, "100"},
      {"100 lines: down at the end", 100, {79, 80}, 84, 100, "100"},
      {"100 lines: page up back to the top", 100, {81, 72, 73}, 1, 17, "  0"},
      {"18 lines: opening", 18, {}, 1, 17, "  0"},
      {"18 lines: down", 18, {80}, 2, 18, "100"},
      {"18 lines: down, up", 18, {80, 72}, 1, 17, "  0"},
      {"17 lines: opening", 17, {}, 1, 17, "100"},
      {"17 lines: nothing moves", 17, {80, 81, 79, 72, 73, 71}, 1, 17, "100"},
      {"5 lines: opening", 5, {}, 1, 5, "100"},
      {"5 lines: nothing moves", 5, {72, 80, 73, 81, 71, 79, 72}, 1, 5, "100"},
      {"past the line limit: end",
       Vol().MAXLINES + 40,
       {79},
       Vol().MAXLINES - 16,
       Vol().MAXLINES,
       "100"},
      {"other extended keys do nothing", 100, {77, 75, 59}, 1, 17, "  0"},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    Article(c.lines);
    Headless h;
    h.key(13);
    for (int scan : c.scans) h.ext(uint8_t(scan));
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    ExpectPage(h, c.first, c.last, c.percent);
  }
}

TEST_F(PagerTest, PageDownNearTheEndStopsOnTheLastLine) {
  Article(100);
  Headless h;
  h.key(13);
  for (int i = 0; i < 78; ++i) h.ext(80);  // line 95 at the bottom
  h.ext(81);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(reader::currentline, 100);
  ExpectPage(h, 84, 100, "100");
}

TEST_F(PagerTest, KeysThatLeave) {
  for (uint8_t key : {27, 13, 32, 12}) {
    SCOPED_TRACE(int(key));
    Article(100);
    Headless h;
    h.key(13).ext(81).key(key);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(h.mode(), 64);
    EXPECT_EQ(reader::x1, ExpectedBox(1).x1);
    EXPECT_EQ(h.ch(ItemColumn(1, 1), ItemRow(ExpectedBox(1), 1)),
              uint8_t(Vol().SELStrings[0][0][0]));
    EXPECT_TRUE(h.pointer_shown());
  }
  Article(100);
  Headless h;
  h.key(13).keys("qQ\x01\x1b");
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(h.mode(), 64) << "only the Esc at the end left";
}

TEST_F(PagerTest, TheHeaderColoursLowercaseLetters) {
  VolumeFile().Record(1, ArticleRecord("Ab c9\x82z", "by Me", "x\r\n")).Write();
  Headless h;
  h.key(13);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(h.text(3, 32, 62), std::string("Ab c9\x82z") + std::string(24, ' '));
  EXPECT_EQ(h.text(2, 32, 62), "by Me" + std::string(26, ' '));
  const uint8_t want3[] = {13, 5, 13, 5, 13, 13, 5, 13};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(h.attr(32 + i, 3), want3[i]) << "title column " << 32 + i;
  EXPECT_EQ(h.attr(62, 3), 13);
  EXPECT_EQ(h.attr(32, 2), 5);
  EXPECT_EQ(h.attr(34, 2), 13);
  EXPECT_EQ(h.attr(70, 3), 0x0F);
}

TEST_F(PagerTest, ThePageIsWhiteOnBlackAndShowsEightyOfTheEightyOnePositions) {
  VolumeFile().Record(1, ArticleRecord("T", "A", std::string(80, 'y') + "Z\r\n")).Write();
  Headless h;
  h.key(13);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(h.text(5), std::string(80, 'y'));
  EXPECT_EQ(h.attr(1, 5), 0x0F);
  EXPECT_EQ(h.attr(80, 5), 0x0F);
  // The wrap after 'Z' ended line 1, the line feed an empty line 2.
  EXPECT_EQ(reader::lastline, 2);
  EXPECT_EQ(h.text(6), std::string(80, ' '));
}

struct MouseCase {
  const char* what;
  int lines;
  std::vector<int> scans;  // keys first
  int col, row, buttons;   // then the button down there
  int passes;              // for this many passes, then up
  int first, last;
  const char* percent;
  int page_waits;  // 100 ms waits of the indicator
};

TEST_F(PagerTest, MouseZones) {
  const MouseCase cases[] = {
      {"a press on DOWN read three times moves one line", 100, {}, 56, 23, 1, 3, 2, 18, " 18", 0},
      {"UP label", 100, {79}, 52, 23, 1, 2, 83, 99, " 99", 0},
      {"UP label at the top", 100, {}, 53, 23, 1, 2, 1, 17, "  0", 0},
      {"left and right together act as a click", 100, {}, 55, 23, 3, 1, 2, 18, " 18", 0},
      {"the middle button too", 100, {}, 58, 23, 4, 1, 2, 18, " 18", 0},
      {"column 80, row 3 moves down", 100, {}, 80, 3, 1, 2, 2, 18, " 18", 0},
      {"between the labels nothing", 100, {}, 54, 23, 1, 3, 1, 17, "  0", 0},
      {"the indicator below the block pages down and waits",
       100,
       {},
       80,
       2,
       1,
       1,
       17,
       33,
       " 33",
       1},
      {"the indicator at the end of an article",
       100,
       {81, 81, 81, 81, 81},
       80,
       2,
       1,
       1,
       84,
       100,
       "100",
       1},
      {"row 1 cannot be reached: row 2 it is", 100, {}, 80, 1, 1, 1, 17, 33, " 33", 1},
      {"on the block at 100 per cent a drag moves nothing",
       100,
       {79},
       80,
       2,
       1,
       2,
       84,
       100,
       "100",
       0},
      {"a short article's block does nothing", 10, {}, 80, 2, 1, 2, 1, 10, "100", 0},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.what);
    Article(c.lines);
    Headless h;
    DelayLog log;
    h.key(13);
    for (int scan : c.scans) h.ext(uint8_t(scan));
    // Each event finds the button down again: one pass each.
    for (int i = 0; i < c.passes; ++i) h.mouse(c.col, c.row, c.buttons);
    h.mouse(c.col, c.row, 0);
    Finish(h);
    // Only the pager's own waits, not the menu's animation.
    h.on_delay([&](unsigned ms) {
      if (h.mode() == 3) log.ms.push_back(ms);
    });
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    ExpectPage(h, c.first, c.last, c.percent);
    EXPECT_EQ(log.Count(100), c.page_waits);
  }
}

// The footer's arrows as a scroll bar's: a click moves exactly one line;
// held, the move repeats from 400 ms on, 15 lines a second.
TEST_F(PagerTest, AnArrowMovesOneLineAClickAndRepeatsWhenHeld) {
  struct Case {
    const char* what;
    int col, row;
    bool from_end;
    std::vector<unsigned> downs;  // how long each press is held, 50 ms apart
    int moved;                    // lines, down positive
  };
  const Case cases[] = {
      {"a click on DOWN", 56, 23, false, {0}, 1},
      {"DOWN held 0.1 s", 56, 23, false, {100}, 1},
      {"DOWN held 0.39 s", 55, 23, false, {390}, 1},
      {"DOWN held 1 s", 58, 23, false, {1000}, 10},
      {"DOWN held 2 s", 56, 23, false, {2000}, 25},
      {"two quick clicks on DOWN", 56, 23, false, {0, 0}, 2},
      {"three presses of 0.3 s", 56, 23, false, {300, 300, 300}, 3},
      {"column 80, row 3 held 1 s", 80, 3, false, {1000}, 10},
      {"a click on UP", 52, 23, true, {0}, -1},
      {"UP held 1 s", 53, 23, true, {1000}, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Article(236);
    Headless h;
    h.key(13);
    if (c.from_end) h.ext(79);
    for (unsigned held : c.downs) {
      h.after(50).mouse(c.col, c.row, 1);
      if (held) h.after(held);
      h.mouse(c.col, c.row, 0);
    }
    Finish(h);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(reader::currentline - (c.from_end ? reader::lastline : 17), c.moved);
  }
}

// A button held on an arrow or on the block, and its release lost (a
// terminal that drops it): the keyboard is read on every pass all the same,
// and Esc leaves. The drag waits for input meanwhile: a drag that went on
// looking would never let the clock reach the Esc.
TEST_F(PagerTest, TheKeyboardIsReadWhileAButtonIsHeld) {
  struct Case {
    const char* what;
    int col, row;
    bool from_end;
  };
  const Case cases[] = {
      {"DOWN", 56, 23, false},
      {"UP", 52, 23, true},
      {"the arrow under the indicator", 80, 3, false},
      {"the block at the end: a drag", 80, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Article(100);
    Headless h;
    h.key(13);
    if (c.from_end) h.ext(79);
    h.mouse(c.col, c.row, 1).after(3000).key(27);
    Finish(h);
    // A pager deaf to the Esc would hold on for ever.
    h.on_delay([&](unsigned) {
      if (h.now() > 60000) throw std::runtime_error("the Esc was not read in a minute");
    });
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(h.mode(), 64) << "still in the pager";
  }
}

TEST_F(PagerTest, MouseWaysOut) {
  struct Case {
    const char* what;
    int col, row, buttons;
    int mode;
  };
  const Case cases[] = {
      {"ESC label", 38, 23, 1, 64},
      {"last cell of the ESC label", 40, 23, 1, 64},
      {"right button alone, anywhere", 11, 11, 2, 64},
      {"left button elsewhere stays", 20, 12, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Article(100);
    Headless h;
    h.key(13).mouse(c.col, c.row, c.buttons).mouse(2, 3, 0);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(h.mode(), c.mode);
  }
}

// The button that chose the item is still down when the pager opens; the
// pointer starts off every zone, so nothing moves.
TEST_F(PagerTest, TheButtonThatChoseTheItemDoesNothingHere) {
  Article(100);
  const Box b = ExpectedBox(1);
  Headless h;
  h.mouse(CENTERX, ItemRow(b, 1), 1);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  ExpectPage(h, 1, 17, "  0");
  EXPECT_TRUE(h.pointer_shown());
}

// Leaving, by key or by failure, gives the pointer the menu screen's range
// back: the toolbar row can be clicked again.
TEST_F(PagerTest, TheMenuRangeComesBackAfterThePager) {
  for (bool with_file : {true, false}) {
    SCOPED_TRACE(with_file ? "after paging" : "after the failure");
    if (with_file)
      Article(30);
    else
      std::filesystem::remove(Vol().datafile1);
    Headless h;
    h.key(13);
    if (with_file) h.key(27);
    h.mouse(Vol().TBLOCX[1], TBLOCY, 1).mouse(Vol().TBLOCX[1], TBLOCY, 0);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(h.mode(), 64);
    EXPECT_EQ(reader::currentmenu, 2);
  }
}

TEST_F(PagerTest, AMissingRecordIsReportedOverTheMenu) {
  Headless h;
  h.key(13);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(h.mode(), 64);
  EXPECT_EQ(h.text(1, 1, 27), "ERROR: cannot find article!");
  EXPECT_EQ(h.attr(1, 1), 0x8C);
  EXPECT_EQ(h.attr(8, 1), 0x0C);
  EXPECT_TRUE(h.pointer_shown());
}

}  // namespace
}  // namespace reader_test
