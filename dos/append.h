// Building escape sequences: numbers appended in decimal without a
// temporary string, as the renderer does for every cursor move and colour.
#pragma once

#include <string>

namespace dos {

inline void append_int(std::string& out, int v) {
  if (v < 0) {
    out += '-';
    v = -v;
  }
  char buf[12];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n > 0) out += buf[--n];
}

}  // namespace dos
