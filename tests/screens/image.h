// Reading a screen image the way the programs lay it out: 1-based row and
// column, character then attribute.
#pragma once

#include <cstdint>
#include <string>

#include "screens/picture.h"

namespace screens_test {

struct Image {
  const uint8_t* bytes;
  uint8_t ch(int col, int row) const { return bytes[((row - 1) * 80 + (col - 1)) * 2]; }
  uint8_t attr(int col, int row) const { return bytes[((row - 1) * 80 + (col - 1)) * 2 + 1]; }
  uint16_t cell(int col, int row) const { return uint16_t(ch(col, row) | attr(col, row) << 8); }
  std::string text(int row, int col1 = 1, int col2 = 80) const {
    std::string s;
    for (int c = col1; c <= col2; ++c) s += char(ch(c, row));
    return s;
  }
  // What the other parts write over must start from a space on black.
  bool blank(int col, int row) const { return ch(col, row) == ' ' && (attr(col, row) & 0x70) == 0; }
  bool blank_span(int row, int col1, int col2) const {
    for (int c = col1; c <= col2; ++c)
      if (!blank(c, row)) return false;
    return true;
  }
  bool has_ink(int row) const { return !blank_span(row, 1, 80); }
};

inline std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Whether `word` (any case) stands somewhere in rows row1..row2.
inline bool shows(const Image& im, int row1, int row2, const std::string& word) {
  for (int r = row1; r <= row2; ++r)
    if (lower(im.text(r)).find(lower(word)) != std::string::npos) return true;
  return false;
}

// Rows 26 to 50 of every image: blank in light grey on black, exactly.
inline int first_unblank_lower_row(const Image& im) {
  for (int r = 26; r <= 50; ++r)
    for (int c = 1; c <= 80; ++c)
      if (im.cell(c, r) != 0x0720) return r;
  return 0;
}

}  // namespace screens_test
