// ansi2bin IN.ans OUT.bin [--rows N | --screen ROWS]
//
// Renders an ANSI art file through the console's ANSI interpreter on a page
// tall enough that nothing scrolls, and writes the screen image: 160 bytes a
// row (character, attribute), as many rows as the art reached (at least N
// with --rows, padded with blank cells). With --screen the page is an 80 by
// ROWS screen that scrolls, as the piece viewer shows art, and the image is
// that screen as the art leaves it.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/ansi.h"
#include "tools/ansi2bin/sauce.h"

namespace {

constexpr int kCols = 80;
constexpr int kPageRows = 2000;  // taller than any screen picture

int fail(const std::string& message) {
  std::fprintf(stderr, "ansi2bin: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int min_rows = 0, screen_rows = 0;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
      min_rows = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc)
      screen_rows = std::atoi(argv[++i]);
    else
      files.push_back(argv[i]);
  }
  const bool screen = screen_rows != 0;
  if (files.size() != 2 || min_rows < 0 || min_rows > kPageRows || screen_rows < 0 ||
      screen_rows > kPageRows || (screen && min_rows))
    return fail("usage: ansi2bin IN.ans OUT.bin [--rows N | --screen ROWS]");
  const int page_rows = screen ? screen_rows : kPageRows;

  std::ifstream in(files[0], std::ios::binary);
  if (!in) return fail("cannot read " + files[0] + ": " + std::strerror(errno));
  std::vector<uint8_t> art((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  art.resize(tools::art_length(art));

  std::vector<uint16_t> page(std::size_t(kCols) * page_rows, uint16_t(0x0720));
  int x = 0, y = 0;
  dos::AnsiTarget target{page.data(), page_rows, &x, &y, nullptr};
  dos::AnsiInterpreter ansi(0x07);
  // The art's extent: the last row that holds a written cell.
  int rows = 0;
  if (screen) {
    ansi.feed(target, art.data(), art.size());
    rows = screen_rows;
  } else {
    for (uint8_t b : art) {
      const std::vector<uint16_t> before_row(page.begin() + y * kCols,
                                             page.begin() + (y + 1) * kCols);
      const int row = y;
      ansi.feed(target, b);
      if (!std::equal(before_row.begin(), before_row.end(), page.begin() + row * kCols))
        rows = std::max(rows, row + 1);
    }
  }
  rows = std::max(rows, min_rows);

  std::ofstream out(files[1], std::ios::binary | std::ios::trunc);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const uint16_t cell = page[std::size_t(r) * kCols + c];
      const char pair[2] = {char(cell & 0xFF), char(cell >> 8)};
      out.write(pair, 2);
    }
  if (!out) return fail("cannot write " + files[1]);
  return 0;
}
