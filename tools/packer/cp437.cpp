#include "tools/packer/cp437.h"

#include <map>

#include "dos/cp437.h"

namespace packer {
namespace {

struct Alias {
  char32_t code_point;
  uint8_t byte;
};
constexpr Alias kAliases[] = {
    {U'\u00A0', 0xFF},  // no-break space: the terminal's table shows it as a space
    {U'\u03B2', 0xE1},  // Greek beta: sharp s
    {U'\u2126', 0xEA},  // ohm sign: omega
    {U'\u2208', 0xEE},  // element of: epsilon
    {U'\u2205', 0xED},  // empty set: phi
    {U'\u03D5', 0xED},  // phi symbol
    {U'\u2211', 0xE4},  // n-ary sum: sigma
    {U'\u220F', 0xE3},  // n-ary product: pi
};

const std::map<char32_t, uint8_t>& inverse_table() {
  static const std::map<char32_t, uint8_t> inverse = [] {
    std::map<char32_t, uint8_t> out;
    for (int code = 1; code < 255; ++code) {
      if (code >= 32 && code < 127) continue;  // ASCII is itself
      out.emplace(dos::cp437_unicode(static_cast<uint8_t>(code)), static_cast<uint8_t>(code));
    }
    for (const Alias& alias : kAliases) out.emplace(alias.code_point, alias.byte);
    return out;
  }();
  return inverse;
}

}  // namespace

std::optional<uint8_t> to_cp437(char32_t code_point) {
  if (code_point < 128) return static_cast<uint8_t>(code_point);
  const auto& inverse = inverse_table();
  const auto it = inverse.find(code_point);
  if (it == inverse.end()) return std::nullopt;
  return it->second;
}

}  // namespace packer
