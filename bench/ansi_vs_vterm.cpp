// ANSI interpretation throughput: the same art bytes through our console
// driver and through libvterm (with its screen layer, as a terminal would
// keep it), best of several rounds each, reported as bytes per second and
// as a ratio.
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

  const double theirs = best_seconds(
      [&] {
        VTerm* vt = vterm_new(25, 80);
        vterm_set_utf8(vt, 0);
        VTermScreen* screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
        for (std::size_t i = 0; i < input.size(); i += kChunk)
          vterm_input_write(vt, reinterpret_cast<const char*>(input.data()) + i,
                            std::min(kChunk, input.size() - i));
        vterm_free(vt);
      },
      5);

  const double mb = double(input.size()) / (1 << 20);
  std::printf("input: %.1f MiB of ANSI art\n", mb);
  std::printf("ours:     %8.1f MiB/s\n", mb / ours);
  std::printf("libvterm: %8.1f MiB/s\n", mb / theirs);
  std::printf("ratio:    %8.2fx\n", theirs / ours);
  return 0;
}
