// Code page 437, the character set of the PC text screen, as Unicode: what
// the magazine's UTF-8 sources are turned into.
#pragma once

#include <cstdint>
#include <optional>

namespace packer {

// The glyph each byte shows on the text screen. Bytes 1 to 31 and 127 show
// pictures (smileys, arrows, the house); byte 0 shows blank.
char32_t Cp437Glyph(uint8_t byte);

// The byte that shows the code point, if code page 437 has one. ASCII maps to
// itself (control codes included); the other glyphs come from the table, with
// a few look-alikes that editors commonly produce (Greek beta for the sharp s,
// the ohm sign for omega).
std::optional<uint8_t> ToCp437(char32_t code_point);

}  // namespace packer
