// The floor of a piece streamed by a reader, and the machine's own path for
// it, in one process:
// - floor: the piece's bytes through the console driver alone, fed as a
//   terminal reads, a few kilobytes at a time, on an 80x25 screen;
// - path: the same bytes as a reader sends them, a byte of standard output
//   and a key test at a time, on a back end that finds nothing ever due
//   (no frame, no look at the input): what the machine adds per byte.
// What a reader adds beyond the path (the record read, the frames, the
// terminal) is bench/stream_piece.py's to measure.
//   bench_piece_floor FILE [ROUNDS]   prints the best round's seconds of each
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "dos/ansi.h"
#include "dos/backend.h"
#include "dos/conio.h"
#include "dos/dos.h"
#include "dos/stdout.h"

namespace {

class NothingDue : public dos::Backend {
 public:
  void present(const dos::Screen&) override {}
  void wait(int) override {}
  int spawn(const char*, const char* const[]) override { return -1; }
  void bell() override {}
  bool mouse_present() override { return false; }
  int quiet_polls() override { return 1 << 20; }
};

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
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_piece_floor FILE [ROUNDS]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> piece((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (piece.empty()) {
    std::fprintf(stderr, "bench_piece_floor: cannot read %s\n", argv[1]);
    return 1;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

  constexpr std::size_t kChunk = 4096;
  std::vector<uint16_t> cells(80 * 25, 0x0720);
  uint64_t dirty = 0;
  const double floor = best_seconds(
      [&] {
        int x = 0, y = 0;
        dos::AnsiTarget t{cells.data(), 25, &x, &y, nullptr, &dirty};
        dos::AnsiInterpreter ansi(0x07);
        for (std::size_t i = 0; i < piece.size(); i += kChunk)
          ansi.feed(t, piece.data() + i, std::min(kChunk, piece.size() - i));
      },
      rounds);

  NothingDue backend;
  const double path = best_seconds(
      [&] {
        dos::attach(&backend);
        for (uint8_t b : piece) {
          stdout_putc(b);
          if (kbhit()) break;
        }
        dos::attach(nullptr);
      },
      rounds);

  // The same screen both ways, or the figures compare different work.
  const uint16_t* video = video_memory();
  const bool same = std::equal(cells.begin(), cells.end(), video);
  std::printf("floor %.6f path %.6f%s\n", floor, path, same ? "" : " (the screens differ!)");
  return same ? 0 : 1;
}
