// The opener's pictures and the article frame as built from their art: the
// fields the launcher and the pager write into, and the routines that put a
// picture on the screen.
#include <gtest/gtest.h>

#include <string>

#include "dos/conio.h"
#include "dos/headless.h"
#include "screens/CLOSER.h"
#include "screens/MENU1.h"
#include "screens/OPENMENU.h"
#include "screens/READCODE.h"
#include "tests/screens/image.h"

namespace {

using screens_test::Image;
using screens_test::shows;

const Image kLauncher{screens::openmenu::PicBuf};
const Image kCloser{screens::closer::PicBuf};
const Image kFrame{screens::readcode::PicBuf};
const Image kMenu{screens::menu1::PicBuf};

bool is_rule(uint8_t ch) { return ch == 196 || ch == 205 || ch == 220 || ch == 223; }

TEST(Pictures, LowerHalfIsBlankInEveryImage) {
  for (const Image* im : {&kLauncher, &kCloser, &kFrame, &kMenu})
    EXPECT_EQ(0, screens_test::first_unblank_lower_row(*im));
}

TEST(Launcher, HeadingRulesAndInstructions) {
  for (int r = 1; r <= 12; r += 11) EXPECT_TRUE(kLauncher.has_ink(r)) << "row " << r;
  for (int r : {14, 22})
    for (int c = 1; c <= 80; ++c) EXPECT_TRUE(is_rule(kLauncher.ch(c, r))) << r << "," << c;
  for (int c = 1; c <= 79; ++c) EXPECT_TRUE(is_rule(kLauncher.ch(c, 25))) << c;
  // Column 80 of the last row stays empty: writing there would scroll.
  EXPECT_TRUE(kLauncher.blank(80, 25));
  EXPECT_TRUE(shows(kLauncher, 23, 24, "arrow"));
  EXPECT_TRUE(shows(kLauncher, 23, 24, "number"));
  EXPECT_TRUE(shows(kLauncher, 23, 24, "Esc"));
  EXPECT_TRUE(shows(kLauncher, 23, 24, "poems"));
}

TEST(Launcher, EntryRowsHoldOnlyNumberAndBullet) {
  for (int n = 1; n <= 7; ++n) {
    const int row = 14 + n;
    EXPECT_EQ('0' + n, kLauncher.ch(25, row));
    EXPECT_EQ(254, kLauncher.ch(27, row));
    EXPECT_TRUE(kLauncher.blank_span(row, 1, 24)) << row;
    EXPECT_TRUE(kLauncher.blank(26, row)) << row;
    // The entry texts go from column 29 in the launcher's own colours.
    EXPECT_TRUE(kLauncher.blank_span(row, 28, 80)) << row;
  }
}

TEST(Closer, QuotationNameAndKeyPrompt) {
  EXPECT_TRUE(kCloser.has_ink(1));
  EXPECT_TRUE(shows(kCloser, 1, 25, "\""));
  EXPECT_TRUE(shows(kCloser, 1, 25, "Q U I L L M O O R") || shows(kCloser, 1, 25, "Quillmoor"));
  EXPECT_TRUE(shows(kCloser, 23, 23, "press any key"));
}

struct Field {
  int row, col1, col2;
  const char* text;  // nullptr: blank
};

TEST(Frame, LabelsAndTheFieldsThePagerWrites) {
  const Field fields[] = {
      {2, 24, 30, "Author:"}, {2, 31, 62, nullptr}, {3, 24, 30, "Title: "}, {3, 31, 63, nullptr},
      {3, 64, 68, "Read:"},   {3, 69, 72, nullptr}, {3, 73, 73, "%"},       {23, 38, 40, "ESC"},
      {23, 52, 53, "UP"},     {23, 54, 54, "/"},    {23, 55, 58, "DOWN"},
  };
  for (const Field& f : fields) {
    if (f.text)
      EXPECT_EQ(f.text, kFrame.text(f.row, f.col1, f.col2)) << "row " << f.row;
    else
      EXPECT_TRUE(kFrame.blank_span(f.row, f.col1, f.col2)) << "row " << f.row << " " << f.col1;
  }
  EXPECT_TRUE(shows(kFrame, 23, 23, "quit"));
  EXPECT_TRUE(shows(kFrame, 23, 23, "scroll"));
  EXPECT_TRUE(shows(kFrame, 23, 23, "Quillmoor"));
}

TEST(Frame, BoxesAroundABlankPage) {
  for (int r = 1; r <= 4; ++r) {
    EXPECT_TRUE(kFrame.blank(1, r)) << r;
    EXPECT_TRUE(kFrame.blank(80, r)) << r;  // the pager's scroll indicator
  }
  for (int c = 2; c <= 79; ++c) {
    EXPECT_FALSE(kFrame.blank(c, 1)) << c;
    EXPECT_FALSE(kFrame.blank(c, 4)) << c;
    EXPECT_FALSE(kFrame.blank(c, 22)) << c;
  }
  for (int r : {5, 13, 21, 24, 25}) EXPECT_TRUE(kFrame.blank_span(r, 1, 80)) << r;
  for (int r = 5; r <= 21; ++r) EXPECT_TRUE(kFrame.blank_span(r, 1, 80)) << r;
}

// Each routine, started from the other mode with the screen dirty and the
// cursor hidden.
struct Shown {
  const char* name;
  void (*show)();
  int start_mode, mode, rows;
  const Image* image;
};

class Routine : public testing::TestWithParam<Shown> {};

const Shown* g_case;

TEST_P(Routine, SetsItsModeCopiesEveryVisibleCellAndHomesTheCursor) {
  g_case = &GetParam();
  dos::Headless h;
  h.run([] {
    textmode(g_case->start_mode);
    textattr(0x4E);
    for (int i = 0; i < 30; ++i) cputs("left over from before ");
    _setcursortype(_NOCURSOR);
    g_case->show();
    g_case->show();  // again: the routines keep no state
    return 0;
  });
  const Shown& c = GetParam();
  EXPECT_EQ(c.mode, h.mode());
  EXPECT_EQ(c.rows, h.rows());
  EXPECT_EQ(1, h.cursor_x());
  EXPECT_EQ(1, h.cursor_y());
  EXPECT_EQ(_NOCURSOR, h.cursor_shape());
  int wrong = 0;
  for (int r = 1; r <= c.rows; ++r)
    for (int col = 1; col <= 80; ++col)
      if (h.cell(col, r) != c.image->cell(col, r) && wrong++ < 3)
        ADD_FAILURE() << "cell " << col << "," << r << ": " << std::hex << h.cell(col, r) << " not "
                      << c.image->cell(col, r);
}

INSTANTIATE_TEST_SUITE_P(Screens, Routine,
                         testing::Values(Shown{"OpenMenu", OpenMenu, C4350, C80, 25, &kLauncher},
                                         Shown{"ShowCloser", ShowCloser, C4350, C80, 25, &kCloser},
                                         Shown{"ShowReader", ShowReader, C4350, C80, 25, &kFrame},
                                         Shown{"Menu1", Menu1, C80, C4350, 50, &kMenu}),
                         [](const testing::TestParamInfo<Shown>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
