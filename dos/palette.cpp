#include "dos/palette.h"

#include "dos/ansi.h"
#include "dos/append.h"

namespace dos {

const Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int distance2(Rgb a, int r, int g, int b) {
  int dr = a.r - r, dg = a.g - g, db = a.b - b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

int nearest_xterm256(Rgb c) {
  int best = 16, best_d = 1 << 30;
  for (int i = 16; i < 256; ++i) {
    int r, g, b;
    if (i < 232) {
      r = kCubeLevels[(i - 16) / 36];
      g = kCubeLevels[(i - 16) / 6 % 6];
      b = kCubeLevels[(i - 16) % 6];
    } else {
      r = g = b = 8 + 10 * (i - 232);
    }
    int d = distance2(c, r, g, b);
    if (d < best_d) best = i, best_d = d;
  }
  return best;
}

int ansi_from_dos(int dos_color) { return kAnsiPcColor[dos_color & 7]; }

void append_color_params(std::string& out, ColorDepth depth, bool foreground, int dos_color) {
  dos_color &= 15;
  switch (depth) {
    case ColorDepth::kTrueColor: {
      const Rgb& c = kVgaPalette[dos_color];
      out += foreground ? "38;2;" : "48;2;";
      append_int(out, c.r);
      out += ';';
      append_int(out, c.g);
      out += ';';
      append_int(out, c.b);
      break;
    }
    case ColorDepth::kXterm256: {
      static const auto kIndex = [] {
        struct Table {
          int index[16];
        } t{};
        for (int i = 0; i < 16; ++i) t.index[i] = nearest_xterm256(kVgaPalette[i]);
        return t;
      }();
      out += foreground ? "38;5;" : "48;5;";
      append_int(out, kIndex.index[dos_color]);
      break;
    }
    case ColorDepth::kAnsi16: {
      int base = dos_color >= 8 ? (foreground ? 90 : 100) : (foreground ? 30 : 40);
      append_int(out, base + ansi_from_dos(dos_color));
      break;
    }
    case ColorDepth::kAnsi8Bold:
      append_int(out, (foreground ? 30 : 40) + ansi_from_dos(dos_color));
      break;
  }
}

}  // namespace dos
