// Every record of each shipped data file, read back by the reader's own
// record reader: from its table offset plus one, field by field up to a byte
// 255 or 250, the body laid out into the pager's line buffer.
#include "tests/support/volumes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dos/ansi.h"
#include "dos/headless.h"
#include "reader/reader.h"
#include "tools/packer/pack.h"

namespace {

namespace fs = std::filesystem;

bool Blank(const uint8_t* bytes, int n) {
  for (int i = 0; i < n; ++i)
    if (bytes[i] != ' ') return false;
  return true;
}

bool IsMarker(int c) { return c == 0xFF || c == 0xFA; }

class ShippedVolume : public ::testing::TestWithParam<const Volume*> {};

TEST_P(ShippedVolume, EveryRecordReadsBackWhole) {
  const Volume& v = *GetParam();
  const std::string volume = fs::path(v.datafile1).stem().string();
  std::vector<std::string> errors;
  const auto layout =
      packer::read_layout(fs::path(QM_GENERATED) / "layout" / (volume + ".txt"), errors);
  ASSERT_TRUE(layout) << errors.front();
  const fs::path file = fs::path(QM_ISSUE_DIR) / v.datafile1;
  FILE* fp = std::fopen(file.c_str(), "rb");
  ASSERT_NE(fp, nullptr) << file << " is not built";
  std::fseek(fp, 0, SEEK_END);
  const long size = std::ftell(fp);

  // Where the table says each record is, and where its slot ends: where the
  // next record of the file begins.
  const auto offset = [&](const packer::Slot& slot) { return v.TextOff[slot.article - 1]; };
  std::map<long, long> bound;
  for (const auto& slot : layout->slots) bound[offset(slot)] = size;
  for (auto it = bound.begin(); std::next(it) != bound.end(); ++it)
    it->second = std::next(it)->first + 1;

  dos::Headless machine;
  reader::volume = &v;
  reader::ResetState();
  reader::dfp = fp;
  for (const auto& slot : layout->slots) {
    SCOPED_TRACE(slot.source);
    if (QM_CONTENT_DRAFT && !fs::exists(slot.source)) continue;
    const long end = bound[offset(slot)];
    if (slot.kind == ItemKind::Ansi) {
      std::vector<uint8_t> piece;
      std::fseek(fp, offset(slot) + 1, SEEK_SET);
      for (int c = std::fgetc(fp); c != EOF && !IsMarker(c); c = std::fgetc(fp))
        piece.push_back(static_cast<uint8_t>(c));
      EXPECT_FALSE(piece.empty()) << "empty piece";
      EXPECT_LE(std::ftell(fp), end) << "the piece runs into the next slot";

      // Shown in 80x25 with the prompt on the last row: the piece must leave
      // row 25 and below alone.
      constexpr int kRows = 60;
      std::vector<uint16_t> cells(80 * kRows, 0x0720);
      int x = 0, y = 0;
      dos::AnsiTarget target{cells.data(), kRows, &x, &y, nullptr};
      dos::AnsiInterpreter ansi;
      ansi.feed(target, piece.data(), piece.size());
      for (int cell = 80 * 24; cell < 80 * kRows; ++cell)
        ASSERT_EQ(cells[cell], 0x0720) << "the piece draws on row " << cell / 80 + 1;
      continue;
    }

    reader::article = static_cast<int16_t>(slot.article);
    ASSERT_EQ(reader::ReadInArticle(), 1);
    const long after = std::ftell(fp);
    EXPECT_FALSE(Blank(reader::Title, 31)) << "no title";
    EXPECT_FALSE(Blank(reader::Author, 31)) << "no author line";
    EXPECT_LE(after, end) << "the record runs into the next slot";
    bool text = false;
    for (int i = 0; i < reader::lastline; ++i) {
      EXPECT_EQ(reader::Buffer[i][80], ' ') << "line " << i + 1 << " is past 80 columns";
      if (!Blank(reader::Buffer[i], 80)) text = true;
    }
    EXPECT_TRUE(text) << "no line of text";
    if (reader::lastline < v.MAXLINES) {
      EXPECT_TRUE(Blank(reader::Buffer[reader::lastline], reader::LINEWIDTH))
          << "the last line has no line feed and would not be shown";
    } else {
      // The pager stopped at its limit: only the body's end may follow.
      EXPECT_TRUE(IsMarker(std::fgetc(fp))) << "lines lost past the pager's limit";
    }
  }
  reader::dfp = nullptr;
  std::fclose(fp);
}

INSTANTIATE_TEST_SUITE_P(Volumes, ShippedVolume, qmtest::kEveryVolume, qmtest::VolumeName);

}  // namespace
