// ANSI pieces in the whole reader: streamed through the console's ANSI driver,
// then the flashing prompt until a key or a button.
#include <functional>

#include "dos/conio.h"
#include "tests/reader/fixture.h"

namespace reader_test {
namespace {

using dos::Headless;

int ArticleOf(int menu, int item) {
  int n = 0;
  for (int m = 1; m < menu; ++m) n += Vol().NumSelect[m - 1];
  return n + item;
}

// What the screen showed when the prompt's first wait began.
struct PromptShot {
  bool taken = false;
  int mode = 0;
  std::string row1;
  std::vector<std::string> prompt_rows;  // row 25 and row 50, columns 31 to 49
  std::vector<uint8_t> step_attrs;       // column 35 at each wait of the first pass
};

class AnsiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    item_ = FirstItemOf(ItemKind::Ansi);
    ASSERT_TRUE(item_.first) << "no ANSI item in the volume";
  }
  void Piece(const std::string& bytes) {
    VolumeFile().Everything().Record(ArticleOf(item_.first, item_.second), bytes).Write();
  }
  // Watches the 100 ms waits that only the prompt makes.
  void Watch(Headless& h) {
    h.on_delay([this, &h](unsigned ms) {
      if (ms != 100) return;
      ++waits_;
      const int row = h.rows() == 50 ? 50 : 25;
      if (!shot_.taken) {
        shot_.taken = true;
        shot_.mode = h.mode();
        shot_.row1 = h.text(1);
        shot_.prompt_rows = {h.text(25, 31, 49), h.text(50, 31, 49)};
      }
      if (shot_.step_attrs.size() < 4) shot_.step_attrs.push_back(h.attr(35, row));
    });
  }
  // Chooses the item. The key test after a piece's last byte finds the
  // screen settled and takes the next scripted event; a pointer move off the
  // box is one that changes nothing, and the move makes the test after it
  // see a change, so the next event waits for the prompt.
  void Open(Headless& h) {
    GoTo(h, item_.first, item_.second);
    h.key(13);
    h.mouse(3, 3);
  }
  // The prompt's 100 ms waits, for a one-byte piece and what `answer` does
  // once it is shown; the menu is back afterwards.
  int WaitsUntil(const std::function<void(Headless&)>& answer) {
    Piece(std::string("x") + END);
    Headless h;
    waits_ = 0;
    Watch(h);
    Open(h);
    answer(h);
    Finish(h);
    Finish(h);
    EXPECT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(h.mode(), 64);
    return waits_;
  }
  ScratchDir dir_;
  std::pair<int, int> item_;
  PromptShot shot_;
  int waits_ = 0;
};

TEST_F(AnsiTest, ThePieceGoesThroughTheAnsiDriverAndThePromptFlashes) {
  Piece(std::string("\x1b[1;31mRED\x1b[0m plain\r\nline two") + END);
  Headless h;
  Watch(h);
  Open(h);
  h.key('x');
  Finish(h);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  ASSERT_TRUE(shot_.taken);
  EXPECT_EQ(shot_.mode, 3);
  EXPECT_EQ(shot_.row1, "RED plain" + std::string(71, ' '));
  EXPECT_EQ(shot_.prompt_rows[0], ".oO PRESS A KEY Oo.");
  EXPECT_EQ(shot_.step_attrs, (std::vector<uint8_t>{0x0F, 0x07, 0x08, 0x07}));
  // Back on the menu screen, the cursor still hidden, the item unchanged.
  EXPECT_EQ(h.mode(), 64);
  EXPECT_EQ(h.cursor_shape(), _NOCURSOR);
  EXPECT_EQ(reader::currentmenu, item_.first);
  EXPECT_EQ(reader::currentselect, item_.second);
  EXPECT_EQ(waits_, 4);
  EXPECT_TRUE(h.pointer_shown());
}

TEST_F(AnsiTest, ThePromptFrameColours) {
  Piece(std::string("x") + END);
  Headless h;
  std::vector<uint8_t> frame;
  h.on_delay([&](unsigned ms) {
    if (ms == 100 && frame.empty())
      for (int col = 31; col <= 49; ++col) frame.push_back(h.attr(col, 25));
  });
  Open(h);
  h.key('x');
  Finish(h);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  ASSERT_EQ(frame.size(), 19u);
  EXPECT_EQ(frame[0], 0x08);   // .
  EXPECT_EQ(frame[1], 0x07);   // o
  EXPECT_EQ(frame[2], 0x0F);   // O
  EXPECT_EQ(frame[16], 0x0F);  // O
  EXPECT_EQ(frame[17], 0x07);  // o
  EXPECT_EQ(frame[18], 0x08);  // .
}

TEST_F(AnsiTest, PiecesEndAtEitherMarkerOrTheFileEnd) {
  struct Case {
    const char* what;
    std::string record;
    std::string row1;
  };
  const Case cases[] = {
      {"0xFF", std::string("AB") + END + "CD", "AB"},
      {"0xFA", std::string("AB") + END2 + "CD" + END, "AB"},
      {"empty", std::string() + END + "CD", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Piece(c.record);
    Headless h;
    shot_ = {};
    Watch(h);
    Open(h);
    h.key('x');
    Finish(h);
    Finish(h);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(shot_.row1, c.row1 + std::string(80 - c.row1.size(), ' '));
  }
}

// A damaged piece that ends inside a string (here an OSC never terminated)
// does not swallow the next piece: each starts on plain text.
TEST_F(AnsiTest, APieceEndingInsideAStringLeavesTheNextOneWhole) {
  Piece(std::string("Seen\x1b]0;never ended") + END);
  Headless h;
  std::vector<std::string> rows;
  h.on_delay([&](unsigned ms) {
    if (ms == 100) rows.push_back(h.text(1, 1, 4));
  });
  Open(h);
  h.key('x');
  h.key(13).mouse(4, 4);
  h.key('x');
  Finish(h);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows.front(), "Seen");
  EXPECT_EQ(rows.back(), "Seen") << "the second showing was swallowed";
}

// Enter and two more keys arrive together: the piece stops after its first
// byte, the two keys are thrown away and the prompt waits for a fresh one.
TEST_F(AnsiTest, AKeyStopsThePieceAndIsDiscarded) {
  Piece(std::string(1500, 'A') + END);
  Headless h;
  Watch(h);
  GoTo(h, item_.first, item_.second);
  h.typeahead("\rzz").mouse(2, 3);
  Finish(h);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(shot_.row1, "A" + std::string(79, ' '));
  EXPECT_EQ(h.mode(), 3) << "a discarded key ended the prompt";
}

TEST_F(AnsiTest, ThePromptAnswersAtTheEndOfAPass) {
  struct Case {
    unsigned key_after;
    int waits;
  };
  for (const Case& c : {Case{150, 4}, Case{399, 4}, Case{450, 8}, Case{1000, 12}}) {
    SCOPED_TRACE(c.key_after);
    EXPECT_EQ(WaitsUntil([&](Headless& h) { h.after(c.key_after).key('x'); }), c.waits);
  }
}

TEST_F(AnsiTest, AButtonCountsOnlyWhenDownAtTheReading) {
  struct Case {
    const char* what;
    unsigned down_at, up_after;
    int waits;
  };
  // The state is read 200 ms into each pass.
  const Case cases[] = {
      {"down across the reading", 150, 100, 4},
      {"down and up between readings", 20, 100, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WaitsUntil([&](Headless& h) {
                h.after(c.down_at)
                    .mouse(2, 3, 1)
                    .after(c.up_after)
                    .mouse(2, 3, 0)
                    .after(400 - c.down_at - c.up_after + 100)
                    .key('x');
              }),
              c.waits);
  }
}

// The button that chose the item stays down: each prompt ends after its
// first pass, and the menu runs the item again as soon as it returns. The
// button never comes up here; each event moves the pointer within the box so
// that the polls that take events see it still down.
TEST_F(AnsiTest, AHeldButtonEndsThePromptAndRunsTheItemAgain) {
  Piece(std::string("x") + END);
  const Box b = ExpectedBox(item_.first);
  Headless h;
  Watch(h);
  GoTo(h, item_.first, item_.second);
  h.mouse(2, 3);
  for (int i = 0; i < 8; ++i) h.mouse(b.x1 + i, b.y1, 1);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(shot_.step_attrs, (std::vector<uint8_t>{0x0F, 0x07, 0x08, 0x07}));
  EXPECT_GE(waits_, 8) << "the item ran only once";
  EXPECT_EQ(waits_ % 4, 0) << "a prompt ran more than its first pass";
}

// Only the extended key's 0 is taken at the prompt; its second byte reaches
// the menu, where 27 is Esc.
TEST_F(AnsiTest, AnExtendedKeyLeavesItsSecondByte) {
  Piece(std::string("x") + END);
  Headless h;
  Open(h);
  h.ext(27);
  Finish(h);
  EXPECT_EQ(h.run(reader_main), 0);
}

TEST(AnsiFailure, AMissingDataFileIsReportedOverTheMenu) {
  ScratchDir dir;
  const auto item = FirstItemOf(ItemKind::Ansi);
  ASSERT_TRUE(item.first) << "no ANSI item in the volume";
  Headless h;
  int waits = 0;
  h.on_delay([&](unsigned ms) { waits += ms == 100; });
  GoTo(h, item.first, item.second);
  h.key(13);
  Finish(h);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(h.mode(), 64);
  EXPECT_EQ(h.text(1, 1, 25), "ERROR: cannot find ascii!");
  EXPECT_EQ(h.attr(1, 1), 0x8C);
  EXPECT_EQ(h.attr(8, 1), 0x0C);
  EXPECT_EQ(waits, 0) << "a prompt was shown";
  EXPECT_TRUE(h.pointer_shown());
}

// Which mode a piece is shown in, whatever menu holds it: the QMR7 volume
// always uses 80x25; the others use 80x50 from menu 3 on.
int g_menu;
int ShowPieceOfMenu() {
  reader::ResetState();
  reader::dfp = std::fopen(Vol().datafile1, "rb");
  reader::currentmenu = static_cast<int16_t>(g_menu);
  reader::currentselect = 1;
  reader::ShowAAscii();
  return 0;
}

TEST_P(EveryVolume, LaterMenusOfThePoemVolumesShowPiecesInFiftyRows) {
  for (int menu = 1; menu <= Vol().MENUS; ++menu) {
    SCOPED_TRACE(menu);
    ScratchDir dir(*GetParam());
    VolumeFile().Record(ArticleOf(menu, 1), std::string("piece") + END).Write();
    Headless h;
    int mode = 0;
    std::string prompt25, prompt50;
    h.on_delay([&](unsigned ms) {
      if (ms != 100 || mode) return;
      mode = h.mode();
      prompt25 = h.text(25, 35, 45);
      prompt50 = h.text(50, 35, 45);
    });
    h.mouse(3, 3).key('x');
    g_menu = menu;
    Finish(h);
    ASSERT_EQ(h.run(ShowPieceOfMenu), 0);
    const bool fifty = !Vol().ANSI_LOWRES_ONLY && menu >= 3;
    EXPECT_EQ(mode, fifty ? 64 : 3);
    EXPECT_EQ(fifty ? prompt50 : prompt25, "PRESS A KEY");
    EXPECT_EQ(h.mode(), 64);
  }
}

}  // namespace
}  // namespace reader_test
