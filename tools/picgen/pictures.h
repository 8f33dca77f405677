// The eight VGA pictures, each drawn by code from fixed seeds.
#pragma once

#include <string>
#include <vector>

#include "tools/picgen/canvas.h"

namespace picgen {

struct PictureSpec {
  std::string file;    // as shipped, "QMR13.DAT" ...
  int width, height;   // the picture's own size; its VGA mode matches
  std::string artist;  // as the table of artists names them; their credit signs it
  Rgb ink, shadow;     // the signature's colours
  float dither;        // ordered dither, in 8-bit steps, when bringing it to 256 colours
  Canvas (*draw)(int width, int height);
};

const std::vector<PictureSpec>& pictures();

// How wide a pixel shows against its height on a 4:3 monitor: 1 in 640x480, 5/6 in 320x200.
inline float pixel_shape(int width, int height) { return (4.f * height) / (3.f * width); }

Canvas draw_terrace_at_three(int width, int height);
Canvas draw_kestrel_moonrise(int width, int height);
Canvas draw_dusk_lake(int width, int height);
Canvas draw_julia_garden(int width, int height);
Canvas draw_copper_moon(int width, int height);
Canvas draw_ember_coast(int width, int height);
Canvas draw_moths_at_the_lamp(int width, int height);
Canvas draw_night_ferry(int width, int height);

}  // namespace picgen
