// Code page 437, the character set of the VGA text mode, as the terminal
// shows it. Every one of the 256 codes is a glyph in video memory, the
// control range included (1 is a smiling face, 13 a note), so nothing here is
// ever sent to the terminal as a control byte.
#pragma once

#include <cstdint>
#include <string_view>

namespace dos {

// The Unicode character a code shows as. 0 and 255 (a no-break space) show
// as a plain space.
char32_t cp437_unicode(uint8_t code);
// The same glyph as UTF-8 bytes.
std::string_view cp437_utf8(uint8_t code);
// A printable ASCII stand-in (0x20..0x7E) for terminals without UTF-8: the
// base letter of an accented one, '+' '-' '|' for the line-drawing set.
char cp437_ascii(uint8_t code);
// The code a typed Unicode character has in code page 437, or -1. Used for
// keys: a user typing 'é' gives the byte a DOS keyboard gives (130).
int cp437_from_unicode(char32_t c);

}  // namespace dos
