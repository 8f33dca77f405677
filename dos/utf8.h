// UTF-8 encoding of one code point, for the glyph table the terminal is sent
// and for the tools that write UTF-8 text.
#pragma once

#include <string>

namespace dos {

// Writes c's bytes to out; returns how many (1 to 4).
constexpr int utf8_encode(char32_t c, char out[4]) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

inline std::string utf8_of(char32_t c) {
  char bytes[4] = {};
  return std::string(bytes, static_cast<size_t>(utf8_encode(c, bytes)));
}

}  // namespace dos
