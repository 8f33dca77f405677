// ANSI interpretation throughput: the same art bytes through our console
// driver and through libvterm three ways, best of several rounds each,
// reported as bytes per second and as ratios:
// - its screen layer, as a terminal keeps it: a full cell (codepoints,
//   attributes, two colours) per position;
// - its state layer writing the same 16-bit cells we write (character and
//   DOS attribute), the like-for-like peer;
// - its parser alone, nothing kept: the floor any interpreter has to pay.
//
// bench_ansi [FILE.ans ...]   (without files: a generated piece of art)
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/ansi.h"
#include "tools/ansi2bin/sauce.h"

namespace {

// Both are fed as a terminal reads: a few kilobytes at a time.
constexpr std::size_t kChunk = 4096;

std::vector<uint8_t> generated_art() {
  // Colour runs, shading blocks, cursor moves and line ends, as BBS art is.
  std::string s;
  unsigned seed = 12345;
  auto rnd = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
  for (int row = 0; row < 2000; ++row) {
    for (int col = 0; col < 80;) {
      const int run = 1 + rnd() % 7;
      s += "\x1b[" + std::to_string(rnd() % 2) + ";" + std::to_string(30 + rnd() % 8) + ";" +
           std::to_string(40 + rnd() % 8) + "m";
      if (rnd() % 5 == 0) {
        s += "\x1b[" + std::to_string(run) + "C";
      } else {
        for (int i = 0; i < run; ++i) s += char("\xdb\xb0\xb1\xb2\xdc\xdf Aa"[rnd() % 9]);
      }
      col += run;
    }
    s += "\x1b[0m\r\n";
  }
  return {s.begin(), s.end()};
}

// libvterm's state layer keeping what our interpreter keeps: an 80x25 array
// of 16-bit cells, the glyph's low byte and the pen as a DOS attribute.
struct CellSink {
  uint16_t cells[80 * 25];
  int fg = 7, bg = 0;
  bool bold = false, blink = false;
  uint16_t attr() const {
    return uint16_t(((blink ? 8 : 0) | bg) << 12 | (fg | (bold ? 8 : 0)) << 8);
  }
  void fill(VTermRect r) {
    const uint16_t blank = uint16_t(attr() | ' ');
    for (int row = r.start_row; row < r.end_row; ++row)
      for (int col = r.start_col; col < r.end_col; ++col) cells[row * 80 + col] = blank;
  }
};

int sink_putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
  auto* s = static_cast<CellSink*>(user);
  s->cells[pos.row * 80 + pos.col] = uint16_t(s->attr() | (info->chars[0] & 0xFF));
  return 1;
}
int sink_moverect(VTermRect dest, VTermRect src, void* user) {
  auto* s = static_cast<CellSink*>(user);
  const int w = src.end_col - src.start_col;
  const bool down = dest.start_row > src.start_row;
  for (int i = 0; i < src.end_row - src.start_row; ++i) {
    const int k = down ? src.end_row - src.start_row - 1 - i : i;
    std::copy_n(s->cells + (src.start_row + k) * 80 + src.start_col, w,
                s->cells + (dest.start_row + k) * 80 + dest.start_col);
  }
  return 1;
}
int sink_erase(VTermRect rect, int, void* user) {
  static_cast<CellSink*>(user)->fill(rect);
  return 1;
}
int sink_setpenattr(VTermAttr attr, VTermValue* val, void* user) {
  auto* s = static_cast<CellSink*>(user);
  switch (attr) {
    case VTERM_ATTR_BOLD:
      s->bold = val->boolean;
      break;
    case VTERM_ATTR_BLINK:
      s->blink = val->boolean;
      break;
    case VTERM_ATTR_FOREGROUND:
      s->fg = VTERM_COLOR_IS_INDEXED(&val->color) ? val->color.indexed.idx & 7 : 7;
      break;
    case VTERM_ATTR_BACKGROUND:
      s->bg = VTERM_COLOR_IS_INDEXED(&val->color) ? val->color.indexed.idx & 7 : 0;
      break;
    default:
      break;
  }
  return 1;
}

// The parser's callbacks doing nothing: what parsing alone costs. The text
// callback is handed everything up to the buffer's end and says how much of
// it is text, up to the first control, as the state layer does.
int nop_text(const char* bytes, size_t len, void*) {
  size_t n = 0;
  while (n < len) {
    const auto b = static_cast<unsigned char>(bytes[n]);
    if (b < 0x20 || (b >= 0x7F && b < 0xA0)) break;
    ++n;
  }
  return int(n);
}
int nop_control(unsigned char, void*) { return 1; }
int nop_escape(const char*, size_t len, void*) { return int(len); }
int nop_csi(const char*, const long[], int, const char*, char, void*) { return 1; }
int nop_string(const char*, size_t, void*) { return 1; }

template <typename F>
double best_seconds(F&& run, int rounds) {
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint8_t> art;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    f.resize(tools::art_length(f));
    art.insert(art.end(), f.begin(), f.end());
  }
  if (art.empty()) art = generated_art();
  // Repeat to a few megabytes so timer resolution does not matter.
  std::vector<uint8_t> input;
  while (input.size() < (8u << 20)) input.insert(input.end(), art.begin(), art.end());

  std::vector<uint16_t> cells(80 * 25, 0x0720);
  const double ours = best_seconds(
      [&] {
        int x = 0, y = 0;
        dos::AnsiTarget t{cells.data(), 25, &x, &y, nullptr};
        dos::AnsiInterpreter ansi(0x07);
        for (std::size_t i = 0; i < input.size(); i += kChunk)
          ansi.feed(t, input.data() + i, std::min(kChunk, input.size() - i));
      },
      5);

  const auto feed = [&](VTerm* vt) {
    for (std::size_t i = 0; i < input.size(); i += kChunk)
      vterm_input_write(vt, reinterpret_cast<const char*>(input.data()) + i,
                        std::min(kChunk, input.size() - i));
  };
  const double screen = best_seconds(
      [&] {
        VTerm* vt = vterm_new(25, 80);
        vterm_set_utf8(vt, 0);
        VTermScreen* sc = vterm_obtain_screen(vt);
        vterm_screen_reset(sc, 1);
        feed(vt);
        vterm_free(vt);
      },
      5);

  CellSink sink;
  const double state = best_seconds(
      [&] {
        VTerm* vt = vterm_new(25, 80);
        vterm_set_utf8(vt, 0);
        VTermState* st = vterm_obtain_state(vt);
        VTermStateCallbacks cb{};
        cb.putglyph = sink_putglyph;
        cb.moverect = sink_moverect;  // scrolls come as moves and erases
        cb.erase = sink_erase;
        cb.setpenattr = sink_setpenattr;
        vterm_state_set_callbacks(st, &cb, &sink);
        vterm_state_reset(st, 1);
        feed(vt);
        vterm_free(vt);
      },
      5);

  const double parser = best_seconds(
      [&] {
        VTerm* vt = vterm_new(25, 80);
        vterm_set_utf8(vt, 0);
        static const VTermParserCallbacks cb = {nop_text,   nop_control, nop_escape, nop_csi,
                                                nop_string, nop_string,  nullptr};
        vterm_parser_set_callbacks(vt, &cb, nullptr);
        feed(vt);
        vterm_free(vt);
      },
      5);

  const double mb = double(input.size()) / (1 << 20);
  std::printf("input: %.1f MiB of ANSI art\n", mb);
  std::printf("%-44s %9s %8s\n", "", "MiB/s", "ratio");
  std::printf("%-44s %9.1f\n", "ours (16-bit cells)", mb / ours);
  std::printf("%-44s %9.1f %7.2fx\n", "libvterm screen layer (full cells)", mb / screen,
              screen / ours);
  std::printf("%-44s %9.1f %7.2fx   <- the fair one\n", "libvterm state layer (same 16-bit cells)",
              mb / state, state / ours);
  std::printf("%-44s %9.1f %7.2fx\n", "libvterm parser alone (nothing kept)", mb / parser,
              parser / ours);
  return 0;
}
