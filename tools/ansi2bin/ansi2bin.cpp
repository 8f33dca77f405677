// ansi2bin IN.ans OUT.bin [--rows N | --screen ROWS] [--trace TRACE.json]
//
// Renders an ANSI art file through the console's ANSI interpreter on a page
// tall enough that nothing scrolls, and writes the screen image: 160 bytes a
// row (character, attribute), as many rows as the art reached (at least N
// with --rows, padded with blank cells). With --screen the page is an 80 by
// ROWS screen that scrolls, as the piece viewer shows art, and the image is
// that screen as the art leaves it.
//
// --trace (not with --screen) also writes where in the file each part of the
// image came from, for the checks that name a line of the art, as JSON with
// byte offsets into IN (null for none):
//   "first":     each row's first change, the byte that first changed a cell
//                of it;
//   "writers":   each row's 80 cells, the byte that last changed each;
//   "wrap_feed": the first line feed right after a character in column 80,
//                which the console has already wrapped to the next row for,
//                so the line feed leaves a row empty.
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
constexpr long kNone = -1;

int fail(const std::string& message) {
  std::fprintf(stderr, "ansi2bin: %s\n", message.c_str());
  return 1;
}

struct Trace {
  std::vector<long> first = std::vector<long>(kPageRows, kNone);
  std::vector<long> writers = std::vector<long>(std::size_t(kCols) * kPageRows, kNone);
  long wrap_feed = kNone;
};

void put_offset(std::string& json, long offset) {
  json += offset == kNone ? "null" : std::to_string(offset);
}

std::string trace_json(const Trace& trace, int rows) {
  std::string json = "{\"first\": [";
  for (int r = 0; r < rows; ++r) {
    if (r) json += ", ";
    put_offset(json, trace.first[std::size_t(r)]);
  }
  json += "],\n \"writers\": [";
  for (int r = 0; r < rows; ++r) {
    json += r ? ",\n  [" : "\n  [";
    for (int c = 0; c < kCols; ++c) {
      if (c) json += ", ";
      put_offset(json, trace.writers[std::size_t(r) * kCols + c]);
    }
    json += "]";
  }
  json += "],\n \"wrap_feed\": ";
  put_offset(json, trace.wrap_feed);
  return json + "}\n";
}

}  // namespace

int main(int argc, char** argv) {
  int min_rows = 0, screen_rows = 0;
  std::string trace_file;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
      min_rows = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc)
      screen_rows = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--trace") == 0 && i + 1 < argc)
      trace_file = argv[++i];
    else
      files.push_back(argv[i]);
  }
  const bool screen = screen_rows != 0;
  if (files.size() != 2 || min_rows < 0 || min_rows > kPageRows || screen_rows < 0 ||
      screen_rows > kPageRows || (screen && (min_rows || !trace_file.empty())))
    return fail("usage: ansi2bin IN.ans OUT.bin [--rows N | --screen ROWS] [--trace TRACE.json]");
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
  Trace trace;
  if (screen) {
    ansi.feed(target, art.data(), art.size());
    rows = screen_rows;
  } else {
    bool wrapped = false;  // the last character was in column 80 and wrapped
    for (std::size_t i = 0; i < art.size(); ++i) {
      const uint8_t b = art[i];
      const std::vector<uint16_t> before_row(page.begin() + y * kCols,
                                             page.begin() + (y + 1) * kCols);
      const int row = y, col = x;
      const bool text = ansi.in_text();
      ansi.feed(target, b);
      const uint16_t* after_row = page.data() + std::size_t(row) * kCols;
      if (!std::equal(before_row.begin(), before_row.end(), after_row)) {
        rows = std::max(rows, row + 1);
        if (trace.first[std::size_t(row)] == kNone) trace.first[std::size_t(row)] = long(i);
        for (int c = 0; c < kCols; ++c)
          if (before_row[std::size_t(c)] != after_row[c])
            trace.writers[std::size_t(row) * kCols + c] = long(i);
      }
      if (text && b >= 0x20 && b != 0x7F) {
        wrapped = col == kCols - 1 && x == 0;
      } else if (b == '\n') {
        if (wrapped && trace.wrap_feed == kNone) trace.wrap_feed = long(i);
        wrapped = false;
      }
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
  if (!trace_file.empty()) {
    std::ofstream t(trace_file, std::ios::binary | std::ios::trunc);
    t << trace_json(trace, rows);
    if (!t) return fail("cannot write " + trace_file);
  }
  return 0;
}
