// Bringing a true-colour canvas down to a 256-colour VGA picture and writing it as a GIF.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/picgen/canvas.h"

namespace picgen {

// A VGA palette entry: the DAC takes 6 bits a primary.
struct Dac {
  uint8_t r = 0, g = 0, b = 0;  // 0..63
};

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::array<Dac, 256> palette{};
  std::vector<uint8_t> pixels;
};

// The colours the signature is written in: they are kept out of the quantiser's reach so the
// credit reads the same on every picture.
inline constexpr int kInkIndex = 254;
inline constexpr int kShadowIndex = 255;

// Median cut to 254 colours, refined by a few rounds of moving each colour to the mean of the
// pixels it stands for; `dither` > 0 adds an ordered dither of that many 8-bit steps.
IndexedPicture quantize(const Canvas& canvas, float dither, Rgb ink, Rgb shadow);

// Writes the picture as a GIF of one image with a full 256-entry colour table. False with `error`
// set when it cannot.
bool write_gif(const IndexedPicture& picture, const std::string& path, std::string& error);

// The credit in the corner: a 3x5 font, `scale` screen pixels to a font pixel, a shadow below
// and to the right. `right` and `bottom` are where the text ends.
void sign(IndexedPicture& picture, const std::string& text, int right, int bottom, int scale);

// The width of `text` in font pixels at scale 1.
int signature_width(const std::string& text);

}  // namespace picgen
