// The menu screen of the whole reader, driven with keys and the mouse.
#include <cstring>
#include <fstream>

#include "dos/conio.h"
#include "mouse/PMOUSE.h"
#include "tests/reader/fixture.h"

namespace reader_test {
namespace {

using dos::Headless;

// Counts the times the screen went from the menu's 50 rows to 25 (a piece or
// an article shown).
class Watched : public Headless {
 public:
  void present(const dos::Screen& screen) override {
    if (screen.rows == 25 && rows_ == 50) ++entered_25_rows;
    rows_ = screen.rows;
    Headless::present(screen);
  }
  int entered_25_rows = 0;

 private:
  int rows_ = 0;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { VolumeFile().Everything().Write(); }
  ScratchDir dir_;
};

// Frame, interior, items and highlight of `menu` in the box `b`, and the
// toolbar.
void ExpectBox(const Headless& h, const Box& b, int menu, int highlighted) {
  SCOPED_TRACE("menu " + std::to_string(menu));
  EXPECT_EQ(reader::x1, b.x1);
  EXPECT_EQ(reader::y1, b.y1);
  EXPECT_EQ(reader::x2, b.x2);
  EXPECT_EQ(reader::y2, b.y2);
  for (int x = b.x1; x <= b.x2; ++x) {
    EXPECT_EQ(h.cell(x, b.y1), 220 | 0x0F << 8) << "top at column " << x;
    EXPECT_EQ(h.cell(x, b.y2), 223 | 0x08 << 8) << "bottom at column " << x;
  }
  for (int y = b.y1 + 1; y <= b.y2 - 1; ++y) {
    EXPECT_EQ(h.cell(b.x1, y), 221 | 0x7F << 8) << "left at row " << y;
    EXPECT_EQ(h.cell(b.x2, y), 222 | 0x78 << 8) << "right at row " << y;
  }
  // The interior: items on every other row from the second, grey elsewhere.
  for (int y = b.y1 + 1; y <= b.y2 - 1; ++y) {
    const int item = (y - b.y1) % 2 == 0 ? (y - b.y1) / 2 : 0;
    const int first = item && item <= Vol().NumSelect[menu - 1] ? ItemColumn(menu, item) : 0;
    const int len = first ? static_cast<int>(std::strlen(Vol().SELStrings[menu - 1][item - 1])) : 0;
    for (int x = b.x1 + 1; x <= b.x2 - 1; ++x) {
      const bool in_item = first && x >= first && x < first + len;
      const uint8_t want_ch =
          in_item ? uint8_t(Vol().SELStrings[menu - 1][item - 1][x - first]) : ' ';
      const uint8_t want_attr = in_item && item == highlighted ? HIGHLIGHT : PLAIN;
      ASSERT_EQ(h.ch(x, y), want_ch) << "column " << x << " row " << y;
      // Blank cells need only the grey background.
      const uint8_t attr = in_item ? h.attr(x, y) : h.attr(x, y) & 0xF0;
      ASSERT_EQ(attr, in_item ? want_attr : 0x70) << "column " << x << " row " << y;
    }
  }
  // The toolbar: every heading, the current one bright.
  for (int i = 1; i <= Vol().MENUS; ++i) {
    const int want =
        i == menu ? (Vol().TBHighB << 4 | Vol().TBHighF) : (Vol().TBNormB << 4 | Vol().TBNormF);
    EXPECT_EQ(h.text(TBLOCY, Vol().TBLOCX[i - 1],
                     Vol().TBLOCX[i - 1] + std::strlen(Vol().TBStrings[i - 1]) - 1),
              Vol().TBStrings[i - 1]);
    EXPECT_EQ(h.attr(Vol().TBLOCX[i - 1], TBLOCY), want) << "heading " << i;
  }
}

int Highlighted(const Headless& h, int menu) {
  const Box b = ExpectedBox(menu);
  int found = 0;
  for (int i = 1; i <= Vol().NumSelect[menu - 1]; ++i)
    if (h.attr(ItemColumn(menu, i), ItemRow(b, i)) == HIGHLIGHT) found = found ? -1 : i;
  return found;
}

// The QMR7 volume's second menu: eight items, the longest of 14 characters.
TEST_F(MenuTest, TheBoxOfTheSecondMenu) {
  Headless h;
  GoTo(h, 2, 1);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  ExpectBox(h, Box{31, 27, 49, 45}, 2, 1);
}

// Every menu of every volume, as the reader draws it: centred in the blank
// half of the screen, framed, its items in place.
TEST_P(EveryVolume, EveryMenuHasItsBoxFrameAndItems) {
  VolumeFile().Everything().Write();
  for (int menu = 1; menu <= Vol().MENUS; ++menu) {
    Headless h;
    GoTo(h, menu, 1);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(h.mode(), 64);
    EXPECT_EQ(reader::currentmenu, menu);
    const Box b{reader::x1, reader::y1, reader::x2, reader::y2};
    EXPECT_EQ(b.x1 + b.x2, 2 * CENTERX) << "menu " << menu;
    EXPECT_EQ(b.y1 + b.y2, 2 * CENTERY) << "menu " << menu;
    EXPECT_GE(b.x1, 22) << "menu " << menu;
    EXPECT_LE(b.x2, 58) << "menu " << menu;
    EXPECT_GE(b.y1, 27) << "menu " << menu;
    EXPECT_LE(b.y2, 45) << "menu " << menu;
    ExpectBox(h, b, menu, 1);
  }
}

// The item texts are the volume's content and are still being written: this
// check holds once every menu's longest text has the length of its slot.
TEST_P(EveryVolume, LongestItemHasTheLengthOfItsSlot) {
  for (int menu = 1; menu <= Vol().MENUS; ++menu)
    EXPECT_EQ(LongestOf(menu), Vol().LongestItem[menu - 1]) << "menu " << menu;
}

TEST_F(MenuTest, MenusAndItemsWrapAround) {
  struct Case {
    std::vector<int> scans;
    int menu, item;
  };
  const int last = Vol().NumSelect[0];
  const Case cases[] = {
      {{75}, Vol().MENUS, 1},  // left from the first menu: the last
      {{75, 77}, 1, 1},        // and right from there: the first again
      {{72}, 1, last},         // up from item 1: the last item
      {{72, 80}, 1, 1},        // down from the last item: item 1
      {{80, 80, 72}, 1, 2},   {{77, 72}, 2, Vol().NumSelect[1]},  // the same in a fuller menu
  };
  for (const Case& c : cases) {
    Headless h;
    for (int scan : c.scans) h.ext(uint8_t(scan));
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(reader::currentmenu, c.menu);
    EXPECT_EQ(reader::currentselect, c.item);
    EXPECT_EQ(Highlighted(h, c.menu), c.item);
  }
}

TEST_F(MenuTest, EveryMenuChangeHighlightsItemOne) {
  struct Case {
    const char* what;
    void (*script)(Headless&);
    int menu;
  };
  const Case cases[] = {
      {"right", [](Headless& h) { h.ext(80).ext(77); }, 2},
      {"left", [](Headless& h) { h.ext(80).ext(75); }, Vol().MENUS},
      {"click",
       [](Headless& h) {
         h.ext(80).mouse(Vol().TBLOCX[1], TBLOCY, 1).mouse(Vol().TBLOCX[1], TBLOCY, 0);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    c.script(h);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(reader::currentmenu, c.menu);
    EXPECT_EQ(reader::currentselect, 1);
    ExpectBox(h, ExpectedBox(c.menu), c.menu, 1);
  }
}

TEST_F(MenuTest, TheBoxGrowsInEightMillisecondFramesAfterTheErasePause) {
  for (int menu = 1; menu <= Vol().MENUS; ++menu) {
    const Box b = ExpectedBox(menu);
    const int h_ = (b.x2 - b.x1 - 4) / 2, c = (b.y2 - b.y1 - 4) / 2;
    const int frames = std::max({h_, c, 1});
    Headless h;
    DelayLog log;
    log.Attach(h);
    GoTo(h, menu, 1);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    // The last opening: the erase pause, then only the box's frames.
    ASSERT_GE(log.ms.size(), size_t(frames));
    std::vector<unsigned> tail(log.ms.end() - frames, log.ms.end());
    EXPECT_EQ(tail, std::vector<unsigned>(frames, 8)) << "menu " << menu;
    if (menu > 1) {
      ASSERT_GT(log.ms.size(), size_t(frames));
      EXPECT_EQ(log.ms[log.ms.size() - frames - 1], 150u) << "menu " << menu;
    }
    EXPECT_EQ(log.Count(150), menu - 1);
  }
}

TEST_F(MenuTest, HeadingClicks) {
  struct Case {
    const char* what;
    int col, buttons, menu;
  };
  const int end_of_2 = Vol().TBLOCX[1] + static_cast<int>(std::strlen(Vol().TBStrings[1])) - 1;
  const Case cases[] = {
      {"first cell of heading 2", Vol().TBLOCX[1], 1, 2},
      {"last cell of heading 2", end_of_2, 1, 2},
      {"the right button", Vol().TBLOCX[1], 2, 2},
      {"the last heading", Vol().TBLOCX[Vol().MENUS - 1], 4, Vol().MENUS},
      {"left of heading 1", Vol().TBLOCX[0] - 1, 1, 1},
      {"the current menu's heading", Vol().TBLOCX[0], 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    DelayLog log;
    log.Attach(h);
    // Held for a while: the heading switches once, not on every pass.
    h.mouse(c.col, TBLOCY, c.buttons).after(500).mouse(c.col, TBLOCY, 0);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(reader::currentmenu, c.menu);
    EXPECT_EQ(log.Count(150), c.menu == 1 ? 0 : 1);
  }
}

// The item that runs is the one highlighted before the click, wherever in the
// box the click lands; the pager shows which article it was.
TEST_F(MenuTest, ClickInTheBoxRunsTheHighlightedItem) {
  const Box b = ExpectedBox(1);
  const int items = Vol().NumSelect[0];
  struct Case {
    const char* what;
    int col, row;
  };
  const Case cases[] = {
      {"top frame", b.x1, b.y1},
      {"bottom right corner", b.x2, b.y2},
      {"blank row above item 1", CENTERX, b.y1 + 1},
      {"onto the last item", CENTERX, ItemRow(b, items)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    // Start away from the box so the click itself is the first move onto it.
    h.mouse(2, 3).mouse(c.col, c.row, 1);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(reader::currentselect, 1);
    EXPECT_EQ(reader::article, 1);
    EXPECT_EQ(h.mode(), 3);  // in the pager
    EXPECT_EQ(std::string(reader::Title, reader::Title + 7), "Title 1");
  }
}

// An item opened by a click runs once, whichever kind it is. A piece and an
// article see the click's release themselves; a picture's viewer, a child
// program, takes it, and the menu must not still hold the button down when
// the viewer returns.
TEST_F(MenuTest, AnItemOpenedByAClickRunsOnce) {
  std::ofstream("QMR0.DAT") << "viewer";
  struct Case {
    const char* what;
    ItemKind kind;
    const char* dismiss;  // the keys that end the item, "" for the viewer
  };
  const Case cases[] = {
      {"piece", ItemKind::Ansi, " "},
      {"article", ItemKind::Article, "\x1b"},
      {"picture", ItemKind::Picture, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [menu, item] = FirstItemOf(c.kind);
    ASSERT_NE(menu, 0);
    const Box b = ExpectedBox(menu);
    Watched h;
    // The viewer ends as soon as it starts; run again, it lets the button go
    // so that the test ends.
    h.on_spawn([&](const std::vector<std::string>&) {
      if (h.spawned().size() > 1) dos::feed_mouse(CENTERX, ItemRow(b, item), 0);
      return 0;
    });
    GoTo(h, menu, item);
    h.mouse(CENTERX, ItemRow(b, item), 1);
    if (c.kind != ItemKind::Picture) h.mouse(CENTERX, ItemRow(b, item), 0).keys(c.dismiss);
    Finish(h);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    const int runs =
        c.kind == ItemKind::Picture ? static_cast<int>(h.spawned().size()) : h.entered_25_rows;
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(h.mode(), 64) << "back in the menu";
  }
}

TEST_F(MenuTest, OutsideTheBoxAClickRunsNothing) {
  const Box b = ExpectedBox(1);
  Headless h;
  h.mouse(b.x1 - 1, b.y1, 1).mouse(b.x2 + 1, b.y2, 1).mouse(CENTERX, b.y2 + 1, 1).mouse(2, 3, 0);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(h.mode(), 64);
  EXPECT_EQ(reader::lastline, 0);  // no article was read
}

TEST_F(MenuTest, HoverTakesTheHighlightOnlyWhenThePointerMoves) {
  constexpr int MENU = 2;
  const Box b = ExpectedBox(MENU);
  struct Case {
    const char* what;
    void (*script)(Headless&, const Box&);
    int highlighted;
  };
  const Case cases[] = {
      {"onto item 3", [](Headless& h, const Box& box) { h.mouse(CENTERX, ItemRow(box, 3)); }, 3},
      {"onto a blank row",
       [](Headless& h, const Box& box) { h.mouse(CENTERX, ItemRow(box, 3) + 1); }, 1},
      {"onto an item's row outside its text",
       [](Headless& h, const Box& box) { h.mouse(box.x1, ItemRow(box, 2)); }, 2},
      {"next to the box on an item's row",
       [](Headless& h, const Box& box) { h.mouse(box.x1 - 1, ItemRow(box, 2)); }, 1},
      {"keys move it away from the resting pointer",
       [](Headless& h, const Box& box) { h.mouse(CENTERX, ItemRow(box, 3)).ext(80).ext(80); }, 5},
      {"moving again takes it back",
       [](Headless& h, const Box& box) {
         h.mouse(CENTERX, ItemRow(box, 3)).ext(72).mouse(CENTERX + 1, ItemRow(box, 3));
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    h.ext(77).mouse(2, 3);
    c.script(h, b);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(reader::currentselect, c.highlighted);
    EXPECT_EQ(reader::currentmenu, MENU);
    EXPECT_EQ(Highlighted(h, MENU), c.highlighted);
  }
}

TEST_F(MenuTest, LettersOfTheArrowCodesAloneDoNothing) {
  Headless h;
  h.keys("KMHPkmhp");
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(reader::currentmenu, 1);
  EXPECT_EQ(reader::currentselect, 1);
  EXPECT_EQ(h.mode(), 64);
}

// Both in one pass: the two events arrive during the box's first frame. The
// click runs the item, whose pager takes the Esc; the menu never sees it.
TEST_F(MenuTest, TheMousePartOfAPassComesBeforeItsKey) {
  const Box b = ExpectedBox(1);
  Headless h;
  // The late mark keeps the program running past its start-up.
  h.at(1).mouse(CENTERX, ItemRow(b, 1), 1).at(1).key(27).at(1000);
  EXPECT_NE(h.run(reader_main), 0) << "the Esc ended the program";
  EXPECT_EQ(std::string(reader::Title, reader::Title + 7), "Title 1");
}

TEST_F(MenuTest, WithoutAMouseDriverOnlyKeysAct) {
  Headless::Options options;
  options.mouse_driver = false;
  Headless h(options);
  const Box b = ExpectedBox(1);
  h.mouse(Vol().TBLOCX[1], TBLOCY, 1)
      .mouse(CENTERX, ItemRow(b, Vol().NumSelect[0]), 1)
      .mouse(2, 3, 0);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(Mouse, 0);
  EXPECT_EQ(reader::currentmenu, 1);
  EXPECT_EQ(reader::currentselect, 1);
  EXPECT_EQ(h.mode(), 64);
  EXPECT_FALSE(h.pointer_shown());

  Headless k(options);
  k.ext(77).ext(80);
  ASSERT_EQ(k.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(reader::currentmenu, 2);
  EXPECT_EQ(reader::currentselect, 2);
}

TEST_F(MenuTest, StartUpShowsThePointer) {
  Headless h;
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(Mouse, 1);
  EXPECT_TRUE(h.pointer_shown());
  EXPECT_EQ(h.cursor_shape(), _NORMALCURSOR);
}

class ExitTest : public ::testing::TestWithParam<bool> {
 protected:
  ScratchDir dir_;
};

TEST_P(ExitTest, EscWipesTheScreenAndEndsWithCodeZero) {
  if (GetParam()) VolumeFile().Everything().Write();
  Headless h;
  h.ext(77).ext(80).after(10).key(27);
  bool wiping = false;
  std::vector<unsigned> wipe;
  h.on_delay([&](unsigned ms) {
    if (reader::done) wiping = true;
    if (wiping) wipe.push_back(ms);
  });
  EXPECT_EQ(h.run(reader_main), 0);
  EXPECT_EQ(wipe, std::vector<unsigned>(25, 15));
  EXPECT_EQ(h.mode(), 3);
  EXPECT_EQ(h.cursor_shape(), _NORMALCURSOR);
  EXPECT_FALSE(h.pointer_shown());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(h.text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(h.attr(1, 1), 0x07);
  EXPECT_EQ(reader::dfp, nullptr);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDataFile, ExitTest, ::testing::Bool());

// Without the data file the menus work and each reading item says why it
// shows nothing.
TEST(MissingDataFile, MenusWorkAndArticlesReportTheMissingFile) {
  ScratchDir dir;
  Headless h;
  h.ext(77).ext(75).key(13);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(reader::dfp, nullptr);
  EXPECT_EQ(h.mode(), 64);
  EXPECT_EQ(h.text(1, 1, 27), "ERROR: cannot find article!");
  EXPECT_EQ(h.attr(1, 1), 0x8C);  // blinking light red
  EXPECT_EQ(h.attr(8, 1), 0x0C);
  ExpectBox(h, ExpectedBox(1), 1, 1);
}

}  // namespace
}  // namespace reader_test
