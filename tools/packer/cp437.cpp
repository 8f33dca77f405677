#include "tools/packer/cp437.h"

#include <array>
#include <string_view>

namespace packer {
namespace {

// Bytes 1 to 31.
constexpr std::u32string_view kLow =
    U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

// Bytes 128 to 255, sixteen a row.
constexpr std::u32string_view kHigh =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

static_assert(kLow.size() == 31);
static_assert(kHigh.size() == 128);

struct Alias {
  char32_t code_point;
  uint8_t byte;
};
constexpr Alias kAliases[] = {
    {U'β', 0xE1},       // sharp s
    {U'\u2126', 0xEA},  // ohm sign: omega
    {U'\u00B5', 0xE6},  // micro sign
    {U'\u2208', 0xEE},  // element of: epsilon
    {U'\u2205', 0xED},  // empty set: phi
    {U'\u03D5', 0xED},  // phi symbol
    {U'\u2211', 0xE4},  // n-ary sum: sigma
    {U'\u220F', 0xE3},  // n-ary product: pi
};

}  // namespace

char32_t Cp437Glyph(uint8_t byte) {
  if (byte == 0) return U' ';
  if (byte < 32) return kLow[byte - 1];
  if (byte == 127) return U'⌂';
  if (byte < 128) return byte;
  return kHigh[byte - 128];
}

std::optional<uint8_t> ToCp437(char32_t code_point) {
  if (code_point < 128) return static_cast<uint8_t>(code_point);
  if (code_point == U'⌂') return 127;
  for (std::size_t i = 0; i < kLow.size(); ++i) {
    if (kLow[i] == code_point) return static_cast<uint8_t>(i + 1);
  }
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == code_point) return static_cast<uint8_t>(i + 128);
  }
  for (const Alias& alias : kAliases) {
    if (alias.code_point == code_point) return alias.byte;
  }
  return std::nullopt;
}

}  // namespace packer
