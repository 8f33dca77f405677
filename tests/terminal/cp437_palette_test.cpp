// The glyph table and the colour table against what the VGA shows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dos/cp437.h"
#include "dos/palette.h"

namespace dos {
namespace {

TEST(Cp437, GlyphsOfTheControlRangeAndTheUpperHalf) {
  struct Case {
    uint8_t code;
    const char* utf8;
  } cases[] = {
      {0, " "},   {1, "☺"},   {2, "☻"},   {3, "♥"},   {7, "•"},   {8, "◘"},   {9, "○"},
      {10, "◙"},  {13, "♪"},  {26, "→"},  {27, "←"},  {31, "▼"},  {'A', "A"}, {127, "⌂"},
      {128, "Ç"}, {130, "é"}, {176, "░"}, {179, "│"}, {196, "─"}, {201, "╔"}, {205, "═"},
      {219, "█"}, {223, "▀"}, {224, "α"}, {227, "π"}, {248, "°"}, {254, "■"}, {255, " "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437_utf8(c.code), std::string_view(c.utf8)) << int(c.code);
  }
}

TEST(Cp437, EveryCodeIsOneValidPrintableCharacter) {
  std::set<char32_t> seen;
  for (int i = 0; i < 256; ++i) {
    const std::string_view s = cp437_utf8(static_cast<uint8_t>(i));
    ASSERT_FALSE(s.empty());
    // Never a control byte, as UTF-8 or as the ASCII stand-in.
    for (unsigned char b : s) EXPECT_TRUE(b >= 0x20 && b != 0x7F) << i;
    const char a = cp437_ascii(static_cast<uint8_t>(i));
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << i;
    if (i >= 32 && i < 127) {
      EXPECT_EQ(a, static_cast<char>(i));
    }
    seen.insert(cp437_unicode(static_cast<uint8_t>(i)));
  }
  // 0, 32 and 255 share the blank; every other code has a glyph of its own.
  EXPECT_EQ(seen.size(), 254u);
}

TEST(Cp437, TypedCharactersMapBack) {
  for (int i = 32; i < 255; ++i) {
    if (i == 127) continue;
    EXPECT_EQ(cp437_from_unicode(cp437_unicode(static_cast<uint8_t>(i))), i) << i;
  }
  EXPECT_EQ(cp437_from_unicode(0x00A0), 255);
  EXPECT_EQ(cp437_from_unicode(0x20AC), -1);  // the euro sign is not in the set
}

TEST(Palette, VgaValuesAndColourOrder) {
  EXPECT_EQ(kVgaPalette[1].b, 0xAA);
  EXPECT_EQ(kVgaPalette[1].r, 0);
  EXPECT_EQ(kVgaPalette[6].g, 0x55);  // brown, not dark yellow
  EXPECT_EQ(kVgaPalette[8].r, 0x55);
  EXPECT_EQ(kVgaPalette[14].b, 0x55);

  struct Case {
    ColorDepth depth;
    bool fg;
    int color;
    const char* params;
  } cases[] = {
      {ColorDepth::kTrueColor, true, 1, "38;2;0;0;170"},
      {ColorDepth::kTrueColor, false, 6, "48;2;170;85;0"},
      {ColorDepth::kTrueColor, true, 12, "38;2;255;85;85"},
      {ColorDepth::kXterm256, true, 1, "38;5;19"},
      {ColorDepth::kXterm256, true, 8, "38;5;240"},
      {ColorDepth::kXterm256, false, 0, "48;5;16"},
      {ColorDepth::kXterm256, true, 15, "38;5;231"},
      {ColorDepth::kAnsi16, true, 1, "34"},  // DOS blue is ANSI 4
      {ColorDepth::kAnsi16, true, 4, "31"},  // DOS red is ANSI 1
      {ColorDepth::kAnsi16, true, 6, "33"},
      {ColorDepth::kAnsi16, true, 3, "36"},
      {ColorDepth::kAnsi16, true, 9, "94"},
      {ColorDepth::kAnsi16, true, 14, "93"},
      {ColorDepth::kAnsi16, false, 1, "44"},
      {ColorDepth::kAnsi8Bold, true, 12, "31"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_color_params(out, c.depth, c.fg, c.color);
    EXPECT_EQ(out, c.params) << int(c.depth) << " " << c.fg << " " << c.color;
  }
}

}  // namespace
}  // namespace dos
