// The sixteen VGA text colours and how a terminal is told them.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

struct Rgb {
  uint8_t r, g, b;
};

// The VGA's default DAC values for the text palette, in DOS colour order
// (1 blue, 2 green, 4 red, 6 brown, 8..15 the bright ones).
extern const Rgb kVgaPalette[16];

enum class ColorDepth {
  kTrueColor,  // 38;2;r;g;b: the exact palette
  kXterm256,   // 38;5;n: the nearest of the 6x6x6 cube and the grey ramp
  kAnsi16,     // 30-37 / 90-97
  kAnsi8Bold,  // 30-37 with bold for the bright half (the Linux console)
};

// The xterm 256-colour index (16..255, never the user-redefinable 0..15)
// nearest to c.
int nearest_xterm256(Rgb c);

// The ANSI colour number (0..7) of a DOS colour's low three bits: DOS counts
// blue as bit 0, ANSI red.
int ansi_from_dos(int dos_color);

// Appends the SGR parameters (without ESC [ and m, ';'-separated, no leading
// separator) that set a DOS colour as foreground or background. In kAnsi8Bold
// the foreground's brightness is left to the caller (bold on or off).
void append_color_params(std::string& out, ColorDepth depth, bool foreground, int dos_color);

}  // namespace dos
