#include "dos/cp437.h"

#include <array>

#include "dos/utf8.h"

namespace dos {
namespace {

// The glyph of each code, 32 codes a line, written as itself: 0..31 and 127
// are the glyphs the VGA font has there, 128..255 the IBM PC set. 0 and 255
// are blanks.
constexpr char32_t kUnicode[] =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    U" !\"#$%&'()*+,-./0123456789:;<=>?"
    U"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    U"`abcdefghijklmnopqrstuvwxyz{|}~⌂"
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ";
static_assert(sizeof(kUnicode) == 257 * sizeof(char32_t));

// One printable ASCII character per code, in the same order.
constexpr char kAscii[] =
    " oO****.#o#mfdd*><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--//!<>:%#|++++++|+++++"
    "++++-++++++++=+++++++++++++#_||^"
    "aBGpSsutOOOd8oen=+><()/~o..vn2# ";

static_assert(sizeof(kAscii) == 257);

struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<uint8_t, 256> length{};
  constexpr Utf8Table() {
    for (int i = 0; i < 256; ++i)
      length[i] = static_cast<uint8_t>(utf8_encode(kUnicode[i], bytes[i].data()));
  }
};

constexpr Utf8Table kUtf8;

}  // namespace

char32_t cp437_unicode(uint8_t code) { return kUnicode[code]; }

std::string_view cp437_utf8(uint8_t code) {
  return std::string_view(kUtf8.bytes[code].data(), kUtf8.length[code]);
}

char cp437_ascii(uint8_t code) { return kAscii[code]; }

int cp437_from_unicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  if (c == 0x00A0) return 255;
  for (int i = 128; i < 255; ++i) {
    if (kUnicode[i] == c) return i;
  }
  return -1;
}

}  // namespace dos
