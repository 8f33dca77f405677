// The way back from Unicode to code page 437, for the magazine's UTF-8
// sources. The glyphs themselves are the terminal's table (dos/cp437.h).
#pragma once

#include <cstdint>
#include <optional>

namespace packer {

// The byte that shows the code point, if code page 437 has one. ASCII maps to
// itself (control codes included, which the packer checks apart); every
// other glyph of the table maps to its byte, the no-break space to 255, and a
// few look-alikes that editors commonly produce (Greek beta for the sharp s,
// the ohm sign for omega) to the glyph they stand for.
std::optional<uint8_t> to_cp437(char32_t code_point);

}  // namespace packer
