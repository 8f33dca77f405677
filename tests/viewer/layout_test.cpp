// Where the picture lands on the terminal, how it is drawn there, and what counts as a key.
#include "viewer/layout.h"

#include <gtest/gtest.h>

#include "dos/termcaps.h"
#include "viewer/key_wait.h"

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
    Placement got = fit_picture(c.pic_w, c.pic_h, c.mode, c.term, c.term.rows);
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
    EXPECT_EQ(choose_output(c.env, c.da1), c.want) << where;
    EXPECT_EQ(needs_query(c.env), c.asks) << where;
  }
}

// The viewer draws in the colours the reader that started it takes the terminal to have.
TEST(ViewerColours, AgreeWithTheReadersTerminal) {
  const struct {
    const char* term;
    const char* colorterm;
    Colours want;
  } cases[] = {
      {"xterm", nullptr, Colours::k16},          {"xterm-256color", nullptr, Colours::k240},
      {"xterm-direct", nullptr, Colours::kTrue}, {"screen", nullptr, Colours::k16},
      {"tmux-256color", nullptr, Colours::k240}, {"linux", nullptr, Colours::k16},
      {"dumb", nullptr, Colours::k16},           {"xterm", "truecolor", Colours::kTrue},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_colours(dos::term_caps(c.term, c.colorterm, false).colors), c.want) << c.term;
  }
}

TEST(ViewerInput, TellsKeysAndClicksFromTheRest) {
  const struct {
    std::string bytes;
    bool key, pressed, clicked;
  } cases[] = {
      {"a", true, false, false},
      {"\r", true, false, false},
      {"\x1b", true, false, false},  // Esc, once nothing follows
      {"\x1b[A", true, false, false},
      {"\x1b[6~", true, false, false},
      {"\x1b[1;5C", true, false, false},
      {"\x1bOP", true, false, false},
      {"\x1bx", true, false, false},
      {"\x1b[<0;12;7M", false, true, false},
      {"\x1b[<0;12;7M\x1b[<0;12;7m", false, true, true},
      {"\x1b[<2;1;1M\x1b[<2;1;1m", false, true, true},
      {"\x1b[<0;12;7m", false, false, false},  // a release of a press before the picture
      {"\x1b[<64;3;3M\x1b[<65;3;3M", false, false, false},  // the wheel is no key
      {"\x1b[<32;3;3M", false, true, false},      // a drag: a button is down, no click yet
      {"\x1b[<0;12", false, false, false},        // broken off
      {"\x1b[M !!\x1b[M#!!", false, true, true},  // the legacy reports
      {"\x1b[?62;4c", false, false, false},       // a late reply to the attributes query
      {"\x1b[I\x1b[O", false, false, false},      // focus
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    dos::InputDecoder decoder(viewer_input_options(true));
    WakeInput input;
    decoder.feed(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), input);
    decoder.expire(input);  // nothing more came
    EXPECT_EQ(input.key_pressed(), c.key);
    EXPECT_EQ(input.pressed(), c.pressed);
    EXPECT_EQ(input.clicked(), c.clicked);
  }
}

}  // namespace
}  // namespace viewer
