// Where the picture lands on the terminal, how it is drawn there, and what counts as a key.
#include "viewer/layout.h"

#include <gtest/gtest.h>

#include "viewer/input.h"

namespace viewer {
namespace {

constexpr VideoMode kVga{640, 480, 256};
constexpr VideoMode kMode13{320, 200, 256};

struct FitCase {
  int pic_w, pic_h;
  VideoMode mode;
  TermGeometry term;
  Placement want;
};

TEST(ViewerLayout, ShowsEveryModeAtFourByThreeCentred) {
  const FitCase cases[] = {
      // Cells twice as tall as wide: 4:3 is 8 columns for each 3 rows.
      {640, 480, kVga, {80, 25, 0, 0}, {6, 0, 67, 25}},
      // 320x200 fills the same 4:3 screen: its pixels are taller than wide.
      {320, 200, kMode13, {80, 25, 0, 0}, {6, 0, 67, 25}},
      // A wide terminal leaves bars at the sides, a tall one above and below.
      {640, 480, kVga, {200, 50, 0, 0}, {33, 0, 133, 50}},
      {640, 480, kVga, {80, 60, 0, 0}, {0, 15, 80, 30}},
      // A terminal that tells its cell size in pixels is believed: square cells.
      {640, 480, kVga, {80, 80, 10, 10}, {0, 10, 80, 60}},
      // A picture smaller than its mode keeps the mode's pixel shape.
      {160, 200, kMode13, {80, 25, 0, 0}, {23, 0, 33, 25}},
      // Tiny terminals still get at least one cell.
      {640, 480, kVga, {1, 1, 0, 0}, {0, 0, 1, 1}},
  };
  for (const FitCase& c : cases) {
    Placement got = FitPicture(c.pic_w, c.pic_h, c.mode, c.term, c.term.rows);
    EXPECT_EQ(got.col, c.want.col) << c.pic_w << "x" << c.pic_h << " on " << c.term.cols;
    EXPECT_EQ(got.row, c.want.row) << c.pic_w << "x" << c.pic_h << " on " << c.term.cols;
    EXPECT_EQ(got.cols, c.want.cols) << c.pic_w << "x" << c.pic_h << " on " << c.term.cols;
    EXPECT_EQ(got.rows, c.want.rows) << c.pic_w << "x" << c.pic_h << " on " << c.term.cols;
  }
}

struct OutputCase {
  Environment env;
  std::string da1;
  Output want;
  bool asks;
};

TEST(ViewerLayout, DrawsWithGraphicsOnlyWhereTheTerminalHasThem) {
  const OutputCase cases[] = {
      {{{"TERM", "xterm-kitty"}}, "", Output::kKitty, false},
      {{{"TERM", "xterm-256color"}, {"KITTY_WINDOW_ID", "3"}}, "", Output::kKitty, false},
      {{{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "iTerm.app"}}, "", Output::kIterm, false},
      {{{"TERM", "foot"}}, "", Output::kSixel, false},
      {{{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "WezTerm"}}, "", Output::kSixel, false},
      // Otherwise the terminal's own answer decides: attribute 4 is sixel.
      {{{"TERM", "xterm-256color"}}, "\x1b[?62;4;6;22c", Output::kSixel, true},
      {{{"TERM", "xterm-256color"}}, "\x1b[?62;22;44c", Output::kSymbols, true},
      {{{"TERM", "xterm-256color"}}, "", Output::kSymbols, true},
      // Inside tmux the outer terminal's variables do not reach its graphics.
      {{{"TERM", "tmux-256color"}, {"KITTY_WINDOW_ID", "3"}, {"TMUX", "/tmp/s,1,0"}},
       "\x1b[?1;2c",
       Output::kSymbols,
       true},
      {{{"TERM", "screen"}, {"TERM_PROGRAM", "iTerm.app"}}, "", Output::kSymbols, true},
      {{{"TERM", "linux"}}, "", Output::kSymbols, false},
      {{}, "", Output::kSymbols, false},
      {{{"TERM", "xterm-kitty"}, {"QMR0_OUTPUT", "symbols"}}, "", Output::kSymbols, false},
      {{{"TERM", "xterm"}, {"QMR0_OUTPUT", "sixel"}}, "", Output::kSixel, false},
  };
  for (const OutputCase& c : cases) {
    std::string where = c.env.count("TERM") ? c.env.at("TERM") : "(no TERM)";
    EXPECT_EQ(ChooseOutput(c.env, c.da1), c.want) << where;
    EXPECT_EQ(NeedsQuery(c.env), c.asks) << where;
  }
  EXPECT_EQ(ChooseColours({{"COLORTERM", "truecolor"}}), Colours::kTrue);
  EXPECT_EQ(ChooseColours({{"TERM", "linux"}}), Colours::k16);
  EXPECT_EQ(ChooseColours({{"TERM", "tmux-256color"}}), Colours::k240);
}

struct InputCase {
  std::string bytes;
  InputKind kind;
  size_t length;
};

TEST(ViewerInput, TellsKeysFromMouseReportsAndReplies) {
  const InputCase cases[] = {
      {"a", InputKind::kKey, 1},
      {"\r", InputKind::kKey, 1},
      {" x", InputKind::kKey, 1},
      {"\x1b", InputKind::kIncomplete, 1},  // Esc, or the start of more
      {"\x1b[A", InputKind::kKey, 3},
      {"\x1b[6~", InputKind::kKey, 4},
      {"\x1b[1;5C", InputKind::kKey, 6},
      {"\x1bOP", InputKind::kKey, 3},
      {"\x1bx", InputKind::kKey, 2},
      {"\x1b[<0;12;7M", InputKind::kPress, 10},
      {"\x1b[<2;1;1M\x1b[<2;1;1m", InputKind::kPress, 9},
      {"\x1b[<0;12;7m", InputKind::kRelease, 10},
      {"\x1b[<64;3;3M", InputKind::kIgnored, 10},  // the wheel is no click
      {"\x1b[<32;3;3M", InputKind::kIgnored, 10},  // nor is a drag
      {"\x1b[<0;12", InputKind::kIncomplete, 7},
      {"\x1b[M !!", InputKind::kPress, 6},  // the legacy report, button 1
      {"\x1b[M#!!", InputKind::kRelease, 6},
      {"\x1b[M ", InputKind::kIncomplete, 4},
      {"\x1b[?62;4c", InputKind::kIgnored, 8},  // a late reply to the attributes query
      {"\x1b[I", InputKind::kIgnored, 3},
      {"\x1b[\x03", InputKind::kKey, 2},  // a sequence broken off by a control byte
  };
  for (const InputCase& c : cases) {
    InputEvent ev = DecodeInput(c.bytes);
    EXPECT_EQ(ev.kind, c.kind) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ev.length, c.length) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace viewer
