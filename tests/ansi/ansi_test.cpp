// The ANSI console driver: what a byte string does to the cells and cursor.
#include "dos/ansi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/ansi2bin/sauce.h"

namespace {

struct Page {
  explicit Page(int rows_) : rows(rows_), cells(std::size_t(80) * rows_, uint16_t(0x0720)) {}
  int rows;
  std::vector<uint16_t> cells;
  int x = 0, y = 0;
  int bells = 0;
  uint16_t at(int col, int row) const { return cells[std::size_t(row - 1) * 80 + (col - 1)]; }
  std::string text(int row, int col1, int col2) const {
    std::string s;
    for (int c = col1; c <= col2; ++c) s += char(at(c, row) & 0xFF);
    return s;
  }
};

int g_bells = 0;

// In one write, or a byte a write as the piece viewer streams.
Page render(const std::string& bytes, int rows = 25, uint8_t attr = 0x07, bool bytewise = false) {
  Page p(rows);
  dos::AnsiTarget t{p.cells.data(), rows, &p.x, &p.y, [] { ++g_bells; }};
  dos::AnsiInterpreter ansi(attr);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytewise)
    for (std::size_t i = 0; i < bytes.size(); ++i) ansi.feed(t, data[i]);
  else
    ansi.feed(t, data, bytes.size());
  return p;
}

struct CellCase {
  const char* name;
  std::string bytes;
  int col, row;  // a cell to look at
  uint16_t cell;
  int cur_x, cur_y;  // cursor afterwards, 1-based
};

class Cells : public testing::TestWithParam<CellCase> {};

TEST_P(Cells, RenderAsDosConsole) {
  const CellCase& c = GetParam();
  for (bool bytewise : {false, true}) {
    SCOPED_TRACE(bytewise ? "a byte a write" : "one write");
    Page p = render(c.bytes, 25, 0x07, bytewise);
    EXPECT_EQ(p.at(c.col, c.row), c.cell) << std::hex << p.at(c.col, c.row);
    EXPECT_EQ(p.x + 1, c.cur_x);
    EXPECT_EQ(p.y + 1, c.cur_y);
  }
}

const std::string E = "\x1b";

INSTANTIATE_TEST_SUITE_P(
    Ansi, Cells,
    testing::Values(
        CellCase{"plain", "AB", 2, 1, 0x0742, 3, 1},
        CellCase{"bold_yellow", E + "[1;33mY", 1, 1, 0x0E59, 2, 1},
        CellCase{"blue_on_red_blink", E + "[5;34;41mQ", 1, 1, 0xC151, 2, 1},
        CellCase{"reset_defaults", E + "[1;31m" + E + "[mZ", 1, 1, 0x075A, 2, 1},
        CellCase{"sgr_zero_semicolon", E + "[1;31m" + E + "[0;mZ", 1, 1, 0x075A, 2, 1},
        CellCase{"reverse", E + "[0;7mR", 1, 1, 0x7052, 2, 1},
        CellCase{"reverse_is_black_on_grey", E + "[44;31;7mR", 1, 1, 0x7052, 2, 1},
        CellCase{"underline_is_blue", E + "[4mU", 1, 1, 0x0155, 2, 1},
        CellCase{"conceal_acts_once", E + "[8mX" + E + "[44;37;1mY", 2, 1, 0x1F59, 3, 1},
        CellCase{"conceal_keeps_bright_and_blink", E + "[1;5;44;8mX", 1, 1, 0x8858, 2, 1},
        CellCase{"bright_fg_90s", E + "[92mG", 1, 1, 0x0A47, 2, 1},
        CellCase{"position", E + "[5;10HP", 10, 5, 0x0750, 11, 5},
        CellCase{"position_past_screen_ignored", "AB" + E + "[26;1HX", 3, 1, 0x0758, 4, 1},
        CellCase{"position_column_clamped", E + "[5;99HX", 80, 5, 0x0758, 1, 6},
        CellCase{"forward_clamped_at_80", E + "[200CX", 80, 1, 0x0758, 1, 2},
        CellCase{"param_kept_in_a_byte", E + "[300CX", 45, 1, 0x0758, 46, 1},
        CellCase{"huge_param_in_a_byte", E + "[99999999999999999999CX", 80, 1, 0x0758, 1, 2},
        CellCase{"up_stops_at_top", E + "[3;1H" + E + "[9AU", 1, 1, 0x0755, 2, 1},
        // One row further than the screen: X goes nowhere seen, and the line
        // feed from there scrolls once.
        CellCase{"down_past_last_row", E + "[30BX\nY", 1, 24, 0x0720, 2, 25},
        CellCase{"back", "ABC" + E + "[2DX", 2, 1, 0x0758, 3, 1},
        CellCase{"save_restore", E + "[s" + E + "[10;10H" + E + "[uS", 1, 1, 0x0753, 2, 1},
        CellCase{"col80_moves_on_at_once", E + "[1;80HZ", 80, 1, 0x075A, 1, 2},
        CellCase{"wrap_off_stays", E + "[?7l" + E + "[1;80HZW", 80, 1, 0x0757, 80, 1},
        CellCase{"lf_returns_too", "AB\nC", 1, 2, 0x0743, 2, 2},
        CellCase{"cr_lf", "AB\r\nC", 1, 2, 0x0743, 2, 2},
        CellCase{"tab_to_8", "A\tT", 9, 1, 0x0754, 10, 1},
        // The console's column count takes in the sequence's "[31m".
        CellCase{"tab_counts_sequence_bytes", E + "[31mA\tB", 5, 1, 0x0442, 6, 1},
        CellCase{"backspace", "AB\bX", 2, 1, 0x0758, 3, 1},
        CellCase{"clear_homes", "ABC" + E + "[2J", 1, 1, 0x0720, 1, 1},
        CellCase{"clear_takes_attr", E + "[44m" + E + "[2J", 40, 12, 0x1720, 1, 1},
        CellCase{"clear_any_param_all_and_home", "ABC" + E + "[1;3H" + E + "[J", 1, 1, 0x0720, 1,
                 1},
        CellCase{"erase_line_end", "ABCD" + E + "[1;2H" + E + "[K", 2, 1, 0x0720, 2, 1},
        CellCase{"erase_keeps_before", "ABCD" + E + "[1;2H" + E + "[K", 1, 1, 0x0741, 2, 1},
        CellCase{"erase_any_param_to_line_end", "ABCD" + E + "[1;3H" + E + "[1K", 1, 1, 0x0741, 3,
                 1},
        CellCase{"control_glyphs_shown", "\x01\x0c", 2, 1, 0x070C, 3, 1},
        CellCase{"eof_byte_prints_nothing",
                 "A\x1a"
                 "B",
                 2, 1, 0x0742, 3, 1},
        CellCase{"bright_90s_do_not_latch", E + "[97mA" + E + "[37mB", 2, 1, 0x0742, 3, 1},
        CellCase{"bold_outlives_colour", E + "[1;97m" + E + "[37mB", 1, 1, 0x0F42, 2, 1},
        CellCase{"bright_90s_reversed", E + "[97;44;7mR", 1, 1, 0x7852, 2, 1},
        CellCase{"tab_spaces_in_attr", "AB" + E + "[44m\tT", 3, 1, 0x1720, 6, 1},
        CellCase{"tab_overwrites", "ABCDEFG\rA\tT", 4, 1, 0x0720, 10, 1},
        CellCase{"tab_wraps_at_80", E + "[1;79H\tT", 1, 2, 0x0754, 2, 2},
        CellCase{"tab_wrap_off_stops_at_80", E + "[?7l" + E + "[1;78H\tT", 80, 1, 0x0754, 80, 1},
        CellCase{"high_bytes_shown", "\xdb\xfa", 2, 1, 0x07FA, 3, 1},
        // A final ANSI.SYS does not know is printed, and what follows is text.
        CellCase{"unknown_final_printed", E + "[MFT120O3C", 1, 1, 0x074D, 10, 1},
        CellCase{"unknown_final_after_params", E + "[1;255;0;0t", 1, 1, 0x0774, 2, 1},
        CellCase{"esc_inside_sequence_printed", "A" + E + "[" + E + "[2;5HX", 2, 1, 0x071B, 9, 1},
        CellCase{"space_ends_sequence", E + "[1 qX", 2, 1, 0x0771, 4, 1},
        CellCase{"device_report_unanswered", E + "[6nX", 1, 1, 0x0758, 2, 1},
        CellCase{"key_reassignment_ignored", E + "[\"ab\"pX", 1, 1, 0x0758, 2, 1},
        CellCase{"osc_title_swallowed", E + "]0;evil title\aX", 1, 1, 0x0758, 2, 1},
        CellCase{"osc_st_swallowed", E + "]52;c;ZXZpbA==" + E + "\\X", 1, 1, 0x0758, 2, 1},
        CellCase{"dcs_swallowed", E + "Pq#0;2;0;0;0" + E + "\\X", 1, 1, 0x0758, 2, 1},
        CellCase{"esc_pair_swallowed", E + "cX", 1, 1, 0x0758, 2, 1},
        CellCase{"charset_select_swallowed", E + "(0X", 1, 1, 0x0758, 2, 1}),
    [](const testing::TestParamInfo<CellCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(Ansi, ScrollsAtTheBottomOfTheMode) {
  std::string s;
  for (int i = 1; i <= 26; ++i) s += "line " + std::to_string(i) + "\r\n";
  Page p = render(s, 25);
  EXPECT_EQ(p.text(1, 1, 6), "line 3");
  EXPECT_EQ(p.text(24, 1, 7), "line 26");
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 24);
  Page tall = render(s, 50);
  EXPECT_EQ(tall.text(1, 1, 6), "line 1");
  // The line scrolled in is blank in the current colours, as the BIOS
  // scroll under ANSI.SYS fills it.
  Page blue = render(E + "[44m" + s, 25);
  EXPECT_EQ(blue.at(1, 25), 0x1720);
  EXPECT_EQ(blue.at(80, 25), 0x1720);
}

TEST(Ansi, WritingTheLastCellScrolls) {
  Page p = render(E + "[25;80HZ", 25);
  EXPECT_EQ(p.at(80, 24), 0x075A);
  EXPECT_EQ(p.y, 24);
}

TEST(Ansi, BellRingsAndShowsNothing) {
  g_bells = 0;
  Page p = render("\aA");
  EXPECT_EQ(g_bells, 1);
  EXPECT_EQ(p.at(1, 1), 0x0741);
}

TEST(Ansi, StartsInTheGivenAttribute) {
  Page p = render("A", 25, 0x1E);
  EXPECT_EQ(p.at(1, 1), 0x1E41);
}

TEST(Ansi, UnterminatedStringSwallowsNoMoreThanItself) {
  // A string never terminated eats what follows, but nothing leaves the
  // page and nothing is drawn from it.
  Page p = render(E + "]0;" + std::string(100000, 'x'));
  EXPECT_EQ(p.at(1, 1), 0x0720);
  EXPECT_EQ(p.x, 0);
}

TEST(Ansi, RestartEndsAnOpenStringAndKeepsTheColours) {
  Page p(25);
  dos::AnsiTarget t{p.cells.data(), 25, &p.x, &p.y, nullptr};
  dos::AnsiInterpreter ansi;
  const std::string open_string = E + "[1;31m" + E + "]0;never ended";
  ansi.feed(t, reinterpret_cast<const uint8_t*>(open_string.data()), open_string.size());
  ansi.restart();
  ansi.feed(t, uint8_t('X'));
  EXPECT_EQ(p.at(1, 1), 0x0C58);
}

// ansi2bin --screen: the art on a screen of that many rows that scrolls, as
// the piece viewer shows it, written as that screen.
TEST(Ansi2bin, ScreenScrollsAndKeepsTheBackground) {
  const std::string dir = testing::TempDir();
  const std::string in = dir + "/scroll.ans", out = dir + "/scroll.bin";
  std::string art = E + "[41m";
  for (int i = 1; i <= 30; ++i) art += "row " + std::to_string(i) + "\r\n";
  art +=
      "\x1a"
      "SAUCE junk after the end";
  std::ofstream(in, std::ios::binary) << art;
  ASSERT_EQ(std::system((std::string(ANSI2BIN) + " " + in + " " + out + " --screen 25").c_str()),
            0);
  std::ifstream f(out, std::ios::binary);
  const std::string bin((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bin.size(), 25u * 160);
  auto row_text = [&](int row) {
    std::string s;
    for (int c = 0; c < 6; ++c) s += bin[std::size_t(row - 1) * 160 + 2 * c];
    return s;
  };
  EXPECT_EQ(row_text(1), "row 7 ");
  EXPECT_EQ(row_text(24), "row 30");
  EXPECT_EQ(bin[24 * 160], ' ');
  EXPECT_EQ(uint8_t(bin[24 * 160 + 1]), 0x47) << "the scrolled-in line is not in the art's colours";
}

TEST(Sauce, StripsRecordCommentsAndEof) {
  std::vector<uint8_t> art = {'A', 'B', 26};
  std::vector<uint8_t> comnt = {'C', 'O', 'M', 'N', 'T'};
  comnt.resize(5 + 64, ' ');
  std::vector<uint8_t> sauce(128, 0);
  std::copy_n("SAUCE00", 7, sauce.begin());
  sauce[104] = 1;
  std::vector<uint8_t> file = art;
  file.insert(file.end(), comnt.begin(), comnt.end());
  file.insert(file.end(), sauce.begin(), sauce.end());
  EXPECT_EQ(tools::art_length(file), 2u);
  std::vector<uint8_t> plain = {'A', 'B', 'C'};
  EXPECT_EQ(tools::art_length(plain), 3u);
}

}  // namespace
