// The ANSI pieces as the reader streams them: each fits its slot in the
// volume's data file, holds no byte that would end the record early, uses
// only what the DOS console driver knows, and draws inside the 24 rows above
// the prompt, signed by its artist.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/ansi.h"
#include "tools/ansi2bin/sauce.h"

namespace {

struct Piece {
  const char* file;  // under content/volumes
  int slot;          // bytes between this record's start and the next's
  const char* signature;
};

// clang-format off
const Piece kPieces[] = {
    {"QMR7/m2i1.ans", 2138, "cinder [qm]"},         {"QMR7/m2i2.ans", 2243, "halcyon [qm]"},
    {"QMR7/m2i3.ans", 3443, "mothlight [qm]"},      {"QMR7/m2i4.ans", 2915, "vex [qm/paperkite]"},
    {"QMR7/m2i5.ans", 5405, "tallow jack"},         {"QMR7/m2i6.ans", 3747, "ordinal [qm]"},
    {"QMR7/m2i7.ans", 3387, "kestrel [ashfall]"},   {"QMR7/m2i8.ans", 9508, "lumen & vex [qm/paperkite]"},
    {"QMR7/m3i1.ans", 2564, "soot [ashfall]"},      {"QMR7/m3i2.ans", 1776, "ferrous"},
    {"QMR7/m3i3.ans", 974, "marrowind"},            {"QMR7/m3i4.ans", 2070, "quiet ray"},
    {"QMR7/m3i5.ans", 3519, "glasswing [qm]"},      {"QMR7/m3i6.ans", 441, "halcyon [qm]"},
    {"QMR7/m3i7.ans", 2598, "umber fox [qm]"},      {"QMR7/m3i8.ans", 4017, "cobalt sky [ashfall]"},
    {"QMR12/m1i2.ans", 1982, "umber fox [qm]"},     {"QMR22/m1i2.ans", 2500, "glasswing [qm]"},
};
// clang-format on

std::vector<uint8_t> art_of(const Piece& p) {
  std::ifstream in(std::string(QM_CONTENT_DIR) + "/volumes/" + p.file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  bytes.resize(tools::art_length(bytes));
  return bytes;
}

struct Page {
  explicit Page(int rows_) : rows(rows_), cells(std::size_t(80) * rows_, uint16_t(0x0720)) {}
  int rows;
  std::vector<uint16_t> cells;
  int x = 0, y = 0;
  uint16_t at(int col, int row) const { return cells[std::size_t(row - 1) * 80 + (col - 1)]; }
  std::string text(int row) const {
    std::string s;
    for (int c = 1; c <= 80; ++c) s += char(tolower(at(c, row) & 0xFF));
    return s;
  }
};

Page render(const std::vector<uint8_t>& art, int rows) {
  Page p(rows);
  dos::AnsiTarget t{p.cells.data(), rows, &p.x, &p.y, nullptr};
  dos::AnsiInterpreter ansi(0x07);
  ansi.feed(t, art.data(), art.size());
  return p;
}

// Everything that is not a glyph: the sequences and controls in the piece,
// or a description of the first one the console would not take.
std::string first_foreign(const std::vector<uint8_t>& a) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    const uint8_t b = a[i];
    if (b == 250 || b == 255)
      return "end marker byte " + std::to_string(b) + " at " + std::to_string(i);
    if (b == '\r' || b == '\n') continue;
    if (b == 0x1B) {
      std::size_t j = i + 1;
      if (j >= a.size() || a[j] != '[') return "ESC without [ at " + std::to_string(i);
      for (++j; j < a.size() && ((a[j] >= '0' && a[j] <= '9') || a[j] == ';'); ++j) {
      }
      if (j >= a.size() || !std::strchr("mCABDHfJK", a[j]))
        return "sequence the console does not know at " + std::to_string(i);
      i = j;
      continue;
    }
    if (b < 32) return "control byte " + std::to_string(b) + " at " + std::to_string(i);
  }
  return "";
}

class Pieces : public testing::TestWithParam<Piece> {};

TEST_P(Pieces, FitTheirSlotWithoutEndMarkers) {
  const std::vector<uint8_t> art = art_of(GetParam());
  ASSERT_FALSE(art.empty()) << GetParam().file;
  // The record's end marker takes the slot's last byte.
  EXPECT_LE(int(art.size()), GetParam().slot - 1);
  EXPECT_EQ("", first_foreign(art));
  const std::string reset = "\x1b[0m";
  ASSERT_GE(art.size(), reset.size());
  EXPECT_EQ(reset, std::string(art.end() - reset.size(), art.end())) << "ends with a reset";
}

TEST_P(Pieces, DrawAboveThePromptWithoutScrolling) {
  const std::vector<uint8_t> art = art_of(GetParam());
  const Page screen = render(art, 25);
  const Page tall = render(art, 60);
  for (int r = 25; r <= 60; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(0x0720, tall.at(c, r)) << "drawn on row " << r;
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(tall.at(c, r), screen.at(c, r)) << "scrolled";
  EXPECT_LE(tall.y, 24);  // at most at the prompt row's start
  bool signed_ = false;
  for (int r = 1; r <= 24; ++r)
    signed_ |= screen.text(r).find(GetParam().signature) != std::string::npos;
  EXPECT_TRUE(signed_) << GetParam().signature;
}

INSTANTIATE_TEST_SUITE_P(Volumes, Pieces, testing::ValuesIn(kPieces),
                         [](const testing::TestParamInfo<Piece>& i) {
                           std::string n = i.param.file;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
