// Every record of every shipped data file, read back the way the reader
// reads it: from its table offset plus one, field by field up to a byte 255
// or 250, the body laid out into lines by the pager's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dos/ansi.h"
#include "tools/packer/pack.h"

namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 81;  // a body line holds columns 0 to 80

struct Article {
  std::string title, author;
  std::vector<std::string> lines;  // each kColumns wide
  int count = 0;                   // the lines the pager shows
  long end = 0;                    // the position after the last byte read
  bool past_count = false;         // bytes stored on a line no line end closed
};

// The reader's record rules.
Article ReadArticle(const std::vector<uint8_t>& data, long offset, int maxlines) {
  Article a;
  long pos = offset + 1;
  auto field = [&](std::string& out) {
    while (pos < static_cast<long>(data.size())) {
      const uint8_t b = data[pos++];
      if (b == 0xFF || b == 0xFA) return;
      out += static_cast<char>(b);
    }
  };
  field(a.title);
  field(a.author);
  a.lines.assign(1, std::string(kColumns, ' '));
  int line = 0, column = 0;
  auto end_line = [&] {
    ++line;
    a.lines.emplace_back(kColumns, ' ');
  };
  while (pos < static_cast<long>(data.size()) && line < maxlines) {
    const uint8_t b = data[pos++];
    if (b == 0xFF || b == 0xFA) break;
    if (b == '\n') {
      end_line();
    } else if (b == '\r') {
      column = 0;
    } else if (b == '\t') {
      column += 5;
      if (column > kColumns - 1) end_line(), column = 0;
    } else {
      a.lines[line][column++] = static_cast<char>(b);
      a.past_count = true;
      if (column > kColumns - 1) end_line(), column = 0;
    }
    if (b == '\n' || column == 0) a.past_count = false;
  }
  a.count = std::max(line, 1);
  a.end = pos;
  return a;
}

std::vector<uint8_t> Load(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

class ShippedVolume : public testing::TestWithParam<std::string> {};

TEST_P(ShippedVolume, EveryRecordReadsBackWhole) {
  const auto layout = packer::VolumeLayout(GetParam());
  ASSERT_TRUE(layout);
  const auto data = Load(fs::path(QM_ISSUE_DIR) / (GetParam() + ".DAT"));
  ASSERT_FALSE(data.empty()) << GetParam() << ".DAT is not built";

  std::map<long, long> next;  // offset -> the next record's offset
  for (const auto& slot : layout->slots) next[slot.offset] = -1;
  for (auto it = next.begin(); it != next.end(); ++it) {
    const auto after = std::next(it);
    if (after != next.end()) it->second = after->first;
  }

  for (const auto& slot : layout->slots) {
    SCOPED_TRACE(slot.source);
    if (!QM_CONTENT_STRICT && !fs::exists(fs::path(QM_SOURCE_DIR) / slot.source)) continue;
    const long bound =
        next[slot.offset] < 0 ? static_cast<long>(data.size()) : next[slot.offset] + 1;
    if (slot.kind == ItemKind::Ansi) {
      long pos = slot.offset + 1;
      while (pos < static_cast<long>(data.size()) && data[pos] != 0xFF && data[pos] != 0xFA) ++pos;
      EXPECT_LT(pos, bound) << "the piece runs into the next slot";
      EXPECT_GT(pos, slot.offset + 1) << "empty piece";

      // Shown in 80x25 with the prompt on the last row: the piece must
      // leave row 25 alone.
      constexpr int kRows = 60;
      std::vector<uint16_t> cells(80 * kRows, 0x0720);
      int x = 0, y = 0;
      dos::AnsiTarget target{cells.data(), kRows, &x, &y, nullptr};
      dos::AnsiInterpreter ansi;
      ansi.feed(target, data.data() + slot.offset + 1, pos - slot.offset - 1);
      for (int cell = 80 * 24; cell < 80 * kRows; ++cell) {
        ASSERT_EQ(cells[cell], 0x0720) << "the piece draws on row " << cell / 80 + 1;
      }
      continue;
    }
    const Article a = ReadArticle(data, slot.offset, layout->maxlines);
    EXPECT_FALSE(Trimmed(a.title).empty()) << "no title";
    EXPECT_FALSE(Trimmed(a.author).empty()) << "no author line";
    EXPECT_LE(a.title.size(), 31u);
    EXPECT_LE(a.author.size(), 31u);
    EXPECT_LE(a.end, bound) << "the record runs into the next slot";
    EXPECT_FALSE(a.past_count) << "the last line has no line feed and would not be shown";
    EXPECT_LT(a.count, layout->maxlines + 1);
    bool text = false;
    for (int i = 0; i < a.count; ++i) {
      EXPECT_EQ(a.lines[i][80], ' ') << "line " << i + 1 << " is past 80 columns";
      if (!Trimmed(a.lines[i]).empty()) text = true;
    }
    EXPECT_TRUE(text) << "no line of text";
    // The record ends at the body's marker, not at the line limit.
    EXPECT_TRUE(a.end >= static_cast<long>(data.size()) || data[a.end - 1] == 0xFF ||
                data[a.end - 1] == 0xFA)
        << "lines lost past the pager's limit";
  }
}

INSTANTIATE_TEST_SUITE_P(Issue, ShippedVolume, testing::ValuesIn(packer::VolumeNames()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           return param.param;
                         });

}  // namespace
