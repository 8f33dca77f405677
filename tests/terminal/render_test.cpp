// The renderer's bytes played into a terminal emulator (libvterm): whatever
// sequence of frames, the emulated terminal must show the machine's screen.
#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dos/conio.h"
#include "dos/cp437.h"
#include "dos/dos.h"
#include "dos/palette.h"
#include "dos/renderer.h"

namespace dos {
namespace {

class Term {
 public:
  Term(int cols, int rows) : cols_(cols), rows_(rows) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    static VTermScreenCallbacks callbacks = {};
    callbacks.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      auto* self = static_cast<Term*>(user);
      if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = val->boolean;
      if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape = val->number;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Term() { vterm_free(vt_); }

  void play(const std::string& bytes) {
    for (unsigned char b : bytes) {
      // The renderer sends no control byte but ESC (and the CR LF on leaving).
      if (b < 0x20) {
        EXPECT_TRUE(b == 0x1b || b == '\r' || b == '\n') << int(b);
      }
    }
    vterm_input_write(vt_, bytes.data(), bytes.size());
  }

  VTermScreenCell cell(int col, int row) const {
    VTermScreenCell c;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
  void cursor(int& col, int& row) const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    col = pos.col + 1;
    row = pos.row + 1;
  }
  int cols_, rows_;
  bool cursor_visible = true;
  int cursor_shape = 0;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

struct Machine {
  std::vector<uint16_t> cells = std::vector<uint16_t>(VIDEO_COLS * VIDEO_ROWS, 0x0720);
  Screen screen() const {
    Screen s{};
    s.cells = cells.data();
    s.rows = rows;
    s.cursor_col = cursor_col;
    s.cursor_row = cursor_row;
    s.cursor_shape = cursor_shape;
    s.pointer_shown = pointer_shown;
    s.pointer_col = pointer_col;
    s.pointer_row = pointer_row;
    return s;
  }
  void put(int col, int row, uint8_t ch, uint8_t attr) {
    cells[(row - 1) * VIDEO_COLS + col - 1] = static_cast<uint16_t>(attr << 8 | ch);
  }
  int rows = 25;
  int cursor_col = 1, cursor_row = 1, cursor_shape = _NORMALCURSOR;
  bool pointer_shown = false;
  int pointer_col = 1, pointer_row = 1;
};

// What a cell should look like in the emulator, for the given colour depth.
void expect_cell(const Term& t, int col, int row, uint16_t want, ColorDepth depth, bool utf8) {
  const VTermScreenCell c = t.cell(col, row);
  const uint8_t ch = want & 0xFF, attr = want >> 8;
  const char32_t glyph = utf8 ? cp437_unicode(ch) : static_cast<char32_t>(cp437_ascii(ch));
  const char32_t shown = c.chars[0] ? c.chars[0] : U' ';
  ASSERT_EQ(shown, glyph) << "cell " << col << "," << row;
  ASSERT_EQ(c.attrs.blink != 0, (attr & 0x80) != 0) << "blink at " << col << "," << row;
  auto check = [&](const VTermColor& color, int dos_color, bool fg) {
    switch (depth) {
      case ColorDepth::kTrueColor: {
        ASSERT_TRUE(VTERM_COLOR_IS_RGB(&color)) << col << "," << row;
        const Rgb& p = kVgaPalette[dos_color];
        ASSERT_EQ(color.rgb.red, p.r) << col << "," << row << " fg " << fg;
        ASSERT_EQ(color.rgb.green, p.g) << col << "," << row;
        ASSERT_EQ(color.rgb.blue, p.b) << col << "," << row;
        break;
      }
      case ColorDepth::kXterm256:
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&color));
        ASSERT_EQ(color.indexed.idx, nearest_xterm256(kVgaPalette[dos_color]));
        break;
      case ColorDepth::kAnsi16:
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&color));
        ASSERT_EQ(color.indexed.idx, ansi_from_dos(dos_color) + (dos_color & 8))
            << col << "," << row << " fg " << fg;
        break;
      case ColorDepth::kAnsi8Bold:
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&color));
        ASSERT_EQ(color.indexed.idx, ansi_from_dos(dos_color));
        if (fg) {
          ASSERT_EQ(c.attrs.bold != 0, (dos_color & 8) != 0);
        }
        break;
    }
  };
  check(c.fg, attr & 0x0F, true);
  check(c.bg, (attr >> 4) & 0x07, false);
}

void expect_screen(const Term& t, const Machine& m, ColorDepth depth, bool utf8) {
  for (int r = 1; r <= m.rows; ++r) {
    for (int c = 1; c <= VIDEO_COLS; ++c) {
      uint16_t want = m.cells[(r - 1) * VIDEO_COLS + c - 1];
      if (m.pointer_shown && c == m.pointer_col && r == m.pointer_row) {
        want = (want & 0x77FF) ^ 0x7700;
      }
      expect_cell(t, c, r, want, depth, utf8);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  // What lies beyond the emulated screen is blank.
  for (int r = 1; r <= t.rows_; ++r) {
    for (int c = 1; c <= t.cols_; ++c) {
      if (r <= m.rows && c <= VIDEO_COLS) continue;
      const VTermScreenCell cell = t.cell(c, r);
      ASSERT_TRUE(cell.chars[0] == 0 || cell.chars[0] == ' ') << c << "," << r;
      ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << c << "," << r;
    }
  }
  int col, row;
  t.cursor(col, row);
  if (m.cursor_shape != _NOCURSOR) {
    EXPECT_TRUE(t.cursor_visible);
    EXPECT_EQ(col, m.cursor_col);
    EXPECT_EQ(row, m.cursor_row);
  } else {
    EXPECT_FALSE(t.cursor_visible);
  }
}

struct Config {
  ColorDepth depth;
  bool utf8;
};

class RenderAgainstEmulator : public ::testing::TestWithParam<Config> {};

// Random frames: runs of changed cells, colour changes, blinking cells, bands
// of rows moving, the pointer moving, the cursor moving and changing shape, the mode switching.
TEST_P(RenderAgainstEmulator, AnySequenceOfFramesShowsTheScreen) {
  const Config cfg = GetParam();
  Renderer::Options o;
  o.colors = cfg.depth;
  o.utf8 = cfg.utf8;
  Renderer renderer(o);
  Term term(90, 55);
  renderer.set_terminal_size(90, 55);
  Machine m;
  std::mt19937 rng(11);
  for (int frame = 0; frame < 120; ++frame) {
    const int changes = static_cast<int>(rng() % 6);
    for (int k = 0; k < changes; ++k) {
      const int row = 1 + static_cast<int>(rng() % VIDEO_ROWS);
      const int col = 1 + static_cast<int>(rng() % VIDEO_COLS);
      const int len = 1 + static_cast<int>(rng() % 30);
      const uint8_t attr =
          static_cast<uint8_t>(rng() % 3 ? rng() % 8 == 0 ? rng() : rng() & 0x7F : 0x07);
      for (int i = 0; i < len && col + i <= VIDEO_COLS; ++i) {
        m.put(col + i, row, static_cast<uint8_t>(rng() % 2 ? 'a' + rng() % 26 : rng()), attr);
      }
    }
    if (rng() % 4 == 0) {
      // A band of rows moves up or down, as text in a pager does.
      const int top = static_cast<int>(rng() % m.rows), height = 2 + static_cast<int>(rng() % 20);
      const int bottom = std::min(m.rows, top + height), k = 1 + static_cast<int>(rng() % 3);
      uint16_t* band = m.cells.data() + top * VIDEO_COLS;
      const int n = (bottom - top - k) * VIDEO_COLS;
      if (n > 0 && rng() % 2) {
        std::copy(band + k * VIDEO_COLS, band + k * VIDEO_COLS + n, band);
      } else if (n > 0) {
        std::copy_backward(band, band + n, band + n + k * VIDEO_COLS);
      }
    }
    if (rng() % 10 == 0) {
      m.rows = m.rows == 25 ? 50 : 25;
      m.cursor_row = std::min(m.cursor_row, m.rows);
      m.pointer_row = std::min(m.pointer_row, m.rows);
    }
    m.pointer_shown = rng() % 3 != 0;
    if (rng() % 2) {
      m.pointer_col = 1 + static_cast<int>(rng() % VIDEO_COLS);
      m.pointer_row = 1 + static_cast<int>(rng() % m.rows);
    }
    if (rng() % 3 == 0) {
      m.cursor_col = 1 + static_cast<int>(rng() % VIDEO_COLS);
      m.cursor_row = 1 + static_cast<int>(rng() % m.rows);
      m.cursor_shape = static_cast<int>(rng() % 3);
    }
    std::string out;
    renderer.frame(m.screen(), out);
    if (!cfg.utf8) {
      for (unsigned char b : out) ASSERT_LT(b, 0x80) << "frame " << frame;
    }
    term.play(out);
    expect_screen(term, m, cfg.depth, cfg.utf8);
    if (HasFatalFailure()) {
      ADD_FAILURE() << "frame " << frame;
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, RenderAgainstEmulator,
                         ::testing::Values(Config{ColorDepth::kTrueColor, true},
                                           Config{ColorDepth::kXterm256, true},
                                           Config{ColorDepth::kAnsi16, false},
                                           Config{ColorDepth::kAnsi8Bold, true}));

TEST(Render, OnlyWhatChangedIsSent) {
  Renderer renderer;
  renderer.set_terminal_size(80, 25);
  Machine m;
  m.cursor_shape = _NOCURSOR;
  std::string out;
  EXPECT_TRUE(renderer.frame(m.screen(), out));  // the first frame paints all
  int erased_rows = 0;
  for (size_t at = 0; (at = out.find("\x1b[80X", at)) != std::string::npos; ++at) ++erased_rows;
  EXPECT_EQ(erased_rows, 25) << "a blank row goes as one erase in its colours";

  out.clear();
  EXPECT_FALSE(renderer.frame(m.screen(), out));
  EXPECT_EQ(out, "");

  struct Case {
    const char* name;
    int col, row;
    uint8_t ch, attr;
    const char* bytes;
  } cases[] = {
      {"a letter in the same colours", 5, 3, 'A', 0x07, "\x1b[3;5HA"},
      {"the next cell needs no move", 6, 3, 'B', 0x07, "B"},
      {"a gap of unchanged cells is rewritten", 9, 3, 'C', 0x07, "  C"},
      {"a long gap moves forward", 30, 3, 'D', 0x07, "\x1b[20CD"},
      {"only the foreground changes", 31, 3, 'E', 0x0C, "E"},
      {"blink on", 1, 1, 'F', 0x87, "\x1b[HF"},
      {"a glyph from the control range", 2, 10, 3, 0x07, "\x1b[10;2H\xe2\x99\xa5"},
  };
  // Each case's bytes follow the state the previous cases left.
  std::string attr_prefix[] = {
      "", "", "", "", "\x1b[38;2;255;85;85m", "\x1b[38;2;170;170;170;5m", "\x1b[25m"};
  int i = 0;
  for (const auto& c : cases) {
    m.put(c.col, c.row, c.ch, c.attr);
    out.clear();
    renderer.frame(m.screen(), out);
    std::string want = c.bytes;
    if (!attr_prefix[i].empty()) {
      // The colour change comes after the move.
      const size_t at = want.find_first_not_of("\x1b[0123456789;H", 0);
      want.insert(at == std::string::npos ? 0 : at, attr_prefix[i]);
    }
    EXPECT_EQ(out, want) << c.name;
    ++i;
  }
}

// A pager's line and page steps and art running off the bottom move a band
// of rows: the terminal scrolls it, even with the pointer resting over it,
// and only the uncovered rows are painted.
TEST(Render, ABandOfRowsThatMovesIsScrolled) {
  struct Case {
    const char* name;
    int top, bottom, by;  // the band, 1-based; by > 0: up
    size_t at_most;       // bytes
  } cases[] = {
      {"a line down in the pager", 5, 21, 1, 300},
      {"a line up in the pager", 5, 21, -1, 300},
      {"three lines up", 5, 21, 3, 600},
      {"the whole screen up a line", 1, 25, 1, 300},
  };
  for (const Case& c : cases) {
    Renderer renderer;
    Term term(90, 30);
    renderer.set_terminal_size(90, 30);
    Machine m;
    m.cursor_shape = _NOCURSOR;
    m.pointer_shown = true;
    m.pointer_col = 11;
    m.pointer_row = 11;
    auto line = [](int n) {
      std::string text = "line " + std::to_string(n) + " of a story that goes on and on";
      return text + std::string(80 - text.size(), ' ');
    };
    // Row r shows line first + r - top, in colours that differ from row to row.
    auto show = [&](int first) {
      for (int r = 1; r <= 25; ++r) {
        const bool in_band = r >= c.top && r <= c.bottom;
        const std::string text = in_band ? line(first + r - c.top) : std::string(80, '=');
        const uint8_t attr = static_cast<uint8_t>(in_band ? 0x10 | ((first + r) % 15 + 1) : 0x4E);
        for (int col = 1; col <= VIDEO_COLS; ++col)
          m.put(col, r, static_cast<uint8_t>(text[col - 1]), attr);
      }
    };
    std::string out;
    show(100);
    renderer.frame(m.screen(), out);
    term.play(out);
    show(100 + c.by);
    out.clear();
    renderer.frame(m.screen(), out);
    term.play(out);
    expect_screen(term, m, ColorDepth::kTrueColor, true);
    EXPECT_LE(out.size(), c.at_most) << c.name;
    const std::string region =
        "\x1b[" + std::to_string(c.top) + ";" + std::to_string(c.bottom) + "r";
    EXPECT_NE(out.find(region), std::string::npos) << c.name << ": a scroll region";
  }
}

// The plan alone, on rows: which band moves, and by how much. Each wanted row
// is a shown row (its number), a new one (-1) or a blank one (-2); a
// number above 100 is that shown row with the cell under the pointer changed.
TEST(Render, TheScrollPlanMovesTheBandThatSavesMost) {
  struct Case {
    const char* name;
    std::vector<int> want;
    dos::ScrollPlan plan;
  } cases[] = {
      {"nothing moved", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
      {"a band up a line", {0, 1, 3, 4, 5, 6, 7, 8, -1, 9}, {2, 8, 1}},
      {"a band down two", {0, -1, -1, 1, 2, 3, 4, 5, 6, 9}, {1, 8, -2}},
      {"the whole screen up", {1, 2, 3, 4, 5, 6, 7, 8, 9, -1}, {0, 9, 1}},
      {"under a resting pointer", {0, 1, 3, 104, 5, 6, 7, 8, -1, 9}, {2, 8, 1}},
      {"one row changed", {0, 1, 2, 3, -1, 5, 6, 7, 8, 9}, {}},
      {"blank rows are no reason to move", {-2, -2, -2, -2, -2, 5, 6, 7, 8, 9}, {}},
  };
  constexpr int kRows = 10;
  auto row_of = [](int n) {
    std::vector<uint16_t> row(VIDEO_COLS, 0x0720);
    if (n == -2) return row;
    // Every cell differs from every other row's: its colours are the row's.
    const std::string text = "row " + std::to_string(n % 100);
    const uint16_t attr = uint16_t((0x10 | (n % 100 % 15 + 1)) << 8);
    for (int i = 0; i < VIDEO_COLS; ++i)
      row[i] = attr | uint8_t(size_t(i) < text.size() ? text[i] : '.');
    if (n < 0) row[70] = 0x4E2A;  // a new row: no shown row is like it
    if (n >= 100) row[40] ^= 0x7700;
    return row;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint16_t> shown, want;
    uint64_t hashes[kRows];
    bool changed[kRows];
    for (int r = 0; r < kRows; ++r) {
      const auto s = row_of(r), w = row_of(c.want[r]);
      shown.insert(shown.end(), s.begin(), s.end());
      want.insert(want.end(), w.begin(), w.end());
      hashes[r] = dos::row_hash(s.data());
      changed[r] = s != w;
    }
    const dos::ScrollPlan got = dos::plan_scroll(want.data(), shown.data(), hashes, changed, kRows);
    EXPECT_EQ(got.k, c.plan.k);
    if (c.plan.k != 0) {
      EXPECT_EQ(got, c.plan);
    }
  }
}

TEST(Render, CursorShapeAndVisibility) {
  Renderer renderer;
  renderer.set_terminal_size(80, 25);
  Machine m;
  std::string out;
  renderer.frame(m.screen(), out);
  EXPECT_NE(out.find("\x1b[3 q"), std::string::npos);  // blinking underline
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);

  m.cursor_shape = _SOLIDCURSOR;
  m.cursor_col = 10;
  out.clear();
  renderer.frame(m.screen(), out);
  EXPECT_EQ(out, "\x1b[9C\x1b[1 q");  // from column 1 of the same row

  m.cursor_shape = _NOCURSOR;
  out.clear();
  renderer.frame(m.screen(), out);
  EXPECT_EQ(out, "\x1b[?25l");
}

// A row of the emulated terminal as text, trailing blanks cut.
std::string row_text(const Term& t, int row) {
  std::string text;
  for (int c = 1; c <= t.cols_; ++c) {
    const char32_t ch = t.cell(c, row).chars[0];
    text += ch ? static_cast<char>(ch) : ' ';
  }
  return text.erase(text.find_last_not_of(' ') + 1);
}

// The notice for a terminal too small for the mode: broken between words to
// fit the window, the rows it has; Esc named only for a program whose Esc
// goes back; the window left at the size the user gave it. Once the window
// is large enough, the screen.
TEST(Render, TooSmallTerminalGetsANoticeThenTheScreen) {
  struct Case {
    int cols, rows;
    bool esc_goes_back;
    const char* text;
  } cases[] = {
      {80, 24, false,
       "This screen needs an 80x50 terminal; this one is 80x24. Please enlarge the window."},
      {70, 24, true,
       "This screen needs an 80x50 terminal; this one is 70x24. Please enlarge the window, or "
       "press Esc to go back."},
      {14, 20, false,
       "This screen needs an 80x50 terminal; this one is 14x20. Please enlarge the window."},
      {12, 3, true, "This screen needs an 80x50"},  // what the rows hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    Renderer::Options o;
    o.esc_goes_back = c.esc_goes_back;
    Renderer renderer(o);
    renderer.set_terminal_size(c.cols, c.rows);
    Machine m;
    m.rows = 50;
    m.put(1, 1, 'Q', 0x1F);
    std::string out;
    renderer.frame(m.screen(), out);
    EXPECT_EQ(out.find("\x1b[8;"), std::string::npos) << "a request to resize the window";
    Term term(c.cols, c.rows);
    term.play(out);
    std::string shown;
    for (int r = 1; r <= c.rows; ++r) {
      const std::string line = row_text(term, r);
      if (!line.empty()) shown += (shown.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(shown, c.text);
    out.clear();
    renderer.frame(m.screen(), out);
    EXPECT_EQ(out, "") << "the notice is not sent again while nothing changed";

    renderer.set_terminal_size(100, 60);
    Term big(100, 60);
    out.clear();
    renderer.frame(m.screen(), out);
    big.play(out);
    expect_screen(big, m, ColorDepth::kTrueColor, true);
  }
}

// A program that ends for good while the notice shows leaves as much of its
// last screen as fits, cut at the terminal's edges, in place of the notice,
// the cursor where a normal end puts it: on the cursor's line when in
// column 1, else on the next; past the last row, one row scrolled in.
TEST(Render, EndingInATooSmallTerminalLeavesWhatFitsOfTheLastScreen) {
  struct Case {
    int cols, rows;
    int cursor_row, cursor_col;
    int want_row;  // the terminal's cursor row afterwards
    int scrolled;  // rows scrolled off the top
  } cases[] = {
      {80, 24, 2, 1, 2, 0},    // the farewell
      {70, 24, 9, 8, 10, 0},   // the banner and question after Abort
      {80, 24, 24, 5, 24, 1},  // below the last row the terminal has
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + " cursor " +
                 std::to_string(c.cursor_row) + "," + std::to_string(c.cursor_col));
    Renderer renderer;
    renderer.set_terminal_size(c.cols, c.rows);
    Machine m;
    const std::string farewell = "Thanks for reading, every column of it";
    for (size_t i = 0; i < farewell.size(); ++i) m.put(int(i) + 1, 1, farewell[i], 0x07);
    for (int col = 60; col <= 80; ++col) m.put(col, 9, '#', 0x1E);
    m.put(1, 24, 'L', 0x4F);
    m.put(1, 25, 'X', 0x4F);
    m.cursor_row = c.cursor_row;
    m.cursor_col = c.cursor_col;
    const Screen screen = m.screen();
    std::string out;
    renderer.frame(screen, out);
    ASSERT_NE(out.find("needs an"), std::string::npos);
    renderer.leave(out, &screen);
    Term term(c.cols, c.rows);
    term.play(out);
    for (int r = 1; r + c.scrolled <= c.rows; ++r) {
      for (int col = 1; col <= c.cols; ++col) {
        expect_cell(term, col, r, m.cells[(r + c.scrolled - 1) * VIDEO_COLS + col - 1],
                    ColorDepth::kTrueColor, true);
        if (HasFatalFailure()) return;
      }
    }
    int col, row;
    term.cursor(col, row);
    EXPECT_EQ(row, c.want_row);
    EXPECT_EQ(col, 1);
    EXPECT_TRUE(term.cursor_visible);
  }
}

// After a signal the shell goes on at the start of a line below all that the
// screen shows and below the cursor's line.
TEST(Render, AFreshLineIsBelowAllTheScreenShows) {
  struct Case {
    const char* what;
    int bottom;  // the last row written (0: none), in blue so a blank shows
    int cursor_row, cursor_col;
    int cols;  // of the terminal: the notice shows when fewer than 80
    const char* bytes;
  } cases[] = {
      {"nothing drawn yet", -1, 1, 1, 80, ""},
      {"a blank screen", 0, 1, 1, 80, "\x1b[H"},
      {"the cursor after a question", 9, 9, 8, 80, "\x1b[9H\r\n"},
      {"the cursor in column 1 below it", 1, 2, 1, 80, "\x1b[1H\r\n"},
      {"a full screen, the cursor above its end", 25, 22, 30, 80, "\x1b[25H\r\n"},
      {"the notice, in three lines", 25, 22, 30, 40, "\x1b[3H\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Renderer renderer;
    renderer.set_terminal_size(c.cols, 25);
    Machine m;
    for (int r = 1; r <= c.bottom; ++r) m.put(1, r, ' ', 0x10);
    m.cursor_row = c.cursor_row;
    m.cursor_col = c.cursor_col;
    std::string out;
    if (c.bottom >= 0) renderer.frame(m.screen(), out);
    EXPECT_EQ(renderer.to_fresh_line(), c.bytes);
  }
}

TEST(Render, LeavingPutsTheCursorBelowAndRepaintsAfter) {
  Renderer renderer;
  renderer.set_terminal_size(80, 25);
  Machine m;
  m.cursor_row = 7;
  m.cursor_col = 1;
  std::string out;
  renderer.frame(m.screen(), out);
  out.clear();
  renderer.leave(out);
  EXPECT_EQ(out, "\x1b[0m\x1b[7H\x1b[?25h\x1b[0 q");

  m.cursor_col = 12;
  out.clear();
  renderer.frame(m.screen(), out);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << "a full repaint after leaving";
  out.clear();
  renderer.leave(out);
  EXPECT_EQ(out, "\x1b[0m\x1b[7;12H\r\n\x1b[?25h\x1b[0 q");
}

}  // namespace
}  // namespace dos

namespace dos {
namespace {

TEST(Render, ThePointerDoesNotStayBehind) {
  Renderer renderer;
  renderer.set_terminal_size(80, 25);
  Term term(80, 25);
  Machine m;
  m.put(30, 7, 'P', 0x1E);
  m.pointer_shown = true;
  m.pointer_col = 30;
  m.pointer_row = 7;
  std::string out;
  renderer.frame(m.screen(), out);
  term.play(out);
  expect_cell(term, 30, 7, 0x6150, ColorDepth::kTrueColor, true);  // inverted, no intensity
  // From any state the terminal may be in (a signal can come mid-frame).
  term.play("\x1b[5;1H\x1b[0;38;2;1;2;3;5m" + renderer.unpointer());
  expect_cell(term, 30, 7, 0x1E50, ColorDepth::kTrueColor, true);

  term.play(out);
  out.clear();
  renderer.leave(out);
  term.play(out);
  expect_cell(term, 30, 7, 0x1E50, ColorDepth::kTrueColor, true);
  EXPECT_EQ(renderer.unpointer(), "");
}

TEST(Render, ControlBytesInVideoMemoryAreGlyphs) {
  // Art that tries to set the terminal's title and clipboard, and to ring
  // it, written straight into the cells.
  const std::string attack =
      "\x1b]0;owned\x07\x1b]52;c;aGk=\x07\x1b[2J\x9b"
      "31m\x0e\x18";
  for (bool utf8 : {true, false}) {
    Renderer::Options o;
    o.utf8 = utf8;
    Renderer renderer(o);
    Machine m;
    for (size_t i = 0; i < attack.size(); ++i) m.put(static_cast<int>(i) + 1, 2, attack[i], 0x07);
    std::string out;
    renderer.frame(m.screen(), out);
    EXPECT_EQ(out.find("\x1b]"), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(out.find('\x0e'), std::string::npos);
    EXPECT_EQ(out.find('\x18'), std::string::npos);
    EXPECT_EQ(out.find("\x9b"), std::string::npos);
    Term term(80, 25);
    term.play(out);
    EXPECT_EQ(term.cell(1, 2).chars[0], utf8 ? U'←' : U'<');
    EXPECT_EQ(term.cell(10, 2).chars[0], utf8 ? U'•' : U'.');
  }
}

}  // namespace
}  // namespace dos
