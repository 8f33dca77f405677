// Where on the terminal the picture goes, and how the terminal can draw it.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "dos/palette.h"
#include "viewer/args.h"

namespace viewer {

struct TermGeometry {
  int cols = 80;
  int rows = 25;
  int cell_w = 0;  // pixels of one cell; 0 when the terminal does not say
  int cell_h = 0;
};

// A block of cells, 0-based.
struct Placement {
  int col = 0;
  int row = 0;
  int cols = 0;
  int rows = 0;
};

// The largest block of cells that shows the picture at its display shape, centred. The mode
// decides the shape of one pixel: a mode fills a 4:3 monitor, so a 320x200 picture shows at 4:3
// like a 640x480 one. `usable_rows` leaves room a graphics protocol may scroll into.
Placement fit_picture(int pic_w, int pic_h, const VideoMode& mode, const TermGeometry& term,
                      int usable_rows);

// Their order is that of the renderer's tables.
enum class Output { kSymbols, kSixel, kKitty, kIterm };
enum class Colours { kTrue, k240, k16 };

using Environment = std::map<std::string, std::string>;

// Picks the drawing method from the environment; `da1` is the terminal's reply to a primary
// device attributes query ("\x1b[?62;4;22c"), empty when there was none. QMR0_OUTPUT=symbols|
// sixel|kitty|iterm overrides.
Output choose_output(const Environment& env, std::string_view da1);
// True when only the terminal's own answer can tell (no override, no telling variable).
bool needs_query(const Environment& env);
// The colours the symbols are drawn in, for the terminal's colour depth (see dos::TermCaps).
Colours choose_colours(dos::ColorDepth depth);

}  // namespace viewer
