// The ANSI pieces as the reader streams them: each fits its slot in the
// volume's data file, holds no byte that would end the record early, uses
// only what the DOS console driver knows, and draws inside the 24 rows above
// the prompt, signed by its artist: every piece the manifest lists.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/ansi.h"
#include "issue/sources.h"
#include "issue/volumes.h"
#include "tools/ansi2bin/sauce.h"

namespace {

struct Piece {
  std::string file;       // the source
  long slot;              // bytes from this record's start to the next one's; 0: open
  std::string signature;  // its SAUCE record's author, in lower case
};

void PrintTo(const Piece& p, std::ostream* os) { *os << p.file; }

// The author field of the file's SAUCE record, trailing blanks dropped.
std::string SauceAuthor(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() < 128 || bytes.compare(bytes.size() - 128, 7, "SAUCE00") != 0) return "";
  std::string author = bytes.substr(bytes.size() - 128 + 42, 20);
  author.erase(author.find_last_not_of(' ') + 1);
  return author;
}

// The volume's records' offsets as its table gives them.
const Volume* VolumeOf(const char* name) {
  for (const Volume* v : VOLUMES)
    if (std::string(v->datafile1) == std::string(name) + ".DAT") return v;
  return nullptr;
}

// Every piece of the issue, with its slot and its artist.
std::vector<Piece> AllPieces() {
  std::vector<Piece> out;
  for (const ItemSource& s : ITEM_SOURCES) {
    if (s.kind != ItemKind::Ansi) continue;
    const Volume* v = VolumeOf(s.volume);
    const long at = v->TextOff[s.article - 1];
    long next = 0;
    for (const ItemSource& o : ITEM_SOURCES) {
      if (std::string(o.volume) != s.volume || o.kind == ItemKind::Picture) continue;
      const long there = v->TextOff[o.article - 1];
      if (there > at && (next == 0 || there < next)) next = there;
    }
    std::string name = SauceAuthor(s.path);
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    out.push_back({s.path, next ? next - at : 0, name});
  }
  return out;
}

std::vector<uint8_t> art_of(const Piece& p) {
  std::ifstream in(p.file, std::ios::binary);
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
  ASSERT_FALSE(GetParam().signature.empty()) << "no SAUCE author";
  // The record's end marker takes the slot's last byte.
  if (GetParam().slot) {
    EXPECT_LE(long(art.size()), GetParam().slot - 1);
  }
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

INSTANTIATE_TEST_SUITE_P(Volumes, Pieces, testing::ValuesIn(AllPieces()),
                         [](const testing::TestParamInfo<Piece>& i) {
                           const std::filesystem::path f = i.param.file;
                           std::string n =
                               f.parent_path().filename().string() + "_" + f.stem().string();
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
