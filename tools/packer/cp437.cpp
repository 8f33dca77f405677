#include "tools/packer/cp437.h"

#include "dos/cp437.h"

namespace packer {
namespace {

struct Alias {
  char32_t code_point;
  uint8_t byte;
};
constexpr Alias kAliases[] = {
    {U'\u03B2', 0xE1},  // Greek beta: sharp s
    {U'\u2126', 0xEA},  // ohm sign: omega
    {U'\u2208', 0xEE},  // element of: epsilon
    {U'\u2205', 0xED},  // empty set: phi
    {U'\u03D5', 0xED},  // phi symbol
    {U'\u2211', 0xE4},  // n-ary sum: sigma
    {U'\u220F', 0xE3},  // n-ary product: pi
};

}  // namespace

std::optional<uint8_t> to_cp437(char32_t code_point) {
  if (code_point < 128) return static_cast<uint8_t>(code_point);
  // The upper half, the no-break space (255) among it, is the keyboard's way back too.
  if (const int code = dos::cp437_from_unicode(code_point); code >= 0)
    return static_cast<uint8_t>(code);
  // The glyphs the VGA font shows for the control codes and 127.
  for (int code = 1; code < 128; ++code) {
    if (code >= 32 && code < 127) continue;  // ASCII is itself
    if (dos::cp437_unicode(static_cast<uint8_t>(code)) == code_point)
      return static_cast<uint8_t>(code);
  }
  for (const Alias& alias : kAliases)
    if (alias.code_point == code_point) return alias.byte;
  return std::nullopt;
}

}  // namespace packer
