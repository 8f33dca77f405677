// The floor of a piece streamed by a reader, and the reader's own path for
// it, in one process, round by round in turn:
// - floor: the piece's bytes through the console driver alone, fed as a
//   terminal reads, a few kilobytes at a time, on an 80x25 screen;
// - path: the same bytes as a reader streams them: its record reading, a
//   byte of standard output and a key test at a time, on a back end that
//   finds nothing due and grants the most quiet polls the terminal's does.
// It is linked as the readers are, so the path is the code they run; what a
// reader adds beyond it (the frames, the terminal) is bench/stream_piece.py's
// to measure. Each is a function of its own, for callgrind's instruction
// counts (bench/stream_piece.py --instructions).
//   bench_piece_floor FILE [ROUNDS]   prints the best round's seconds of each
//   and the median of the rounds' ratios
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
#include "dos/stream_core.h"
#include "reader/record.h"

namespace {

class NothingDue : public dos::Backend {
 public:
  void present(const dos::Screen&) override {}
  void wait(int) override {}
  int spawn(const char*, const char* const[]) override { return -1; }
  void bell() override {}
  bool mouse_present() override { return false; }
  int quiet_polls() override { return dos::StreamCore::kMostQuietPolls; }
};

template <typename F>
double seconds(F&& run) {
  const auto t0 = std::chrono::steady_clock::now();
  run();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

[[gnu::noinline]] void stream_floor(const std::vector<uint8_t>& piece, uint16_t* cells) {
  constexpr std::size_t kChunk = 4096;
  int x = 0, y = 0;
  uint64_t dirty = 0;
  dos::AnsiTarget t{cells, 25, &x, &y, nullptr, &dirty};
  dos::AnsiInterpreter ansi(0x07);
  for (std::size_t i = 0; i < piece.size(); i += kChunk)
    ansi.feed(t, piece.data() + i, std::min(kChunk, piece.size() - i));
}

// As the piece viewer streams a record.
[[gnu::noinline]] void stream_path(FILE* f) {
  reader::RecordReader in(f);
  int c;
  do {
    c = in.Next();
    if (c >= 0) stdout_putc(c);
  } while (!kbhit() && c >= 0);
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
  FILE* file = std::fopen(argv[1], "rb");
  if (piece.empty() || !file) {
    std::fprintf(stderr, "bench_piece_floor: cannot read %s\n", argv[1]);
    return 1;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

  std::vector<uint16_t> cells(80 * 25, 0x0720);
  NothingDue backend;
  // In turn, round by round: a shared machine's speed changes from moment
  // to moment, and a ratio holds only between figures taken side by side.
  std::vector<double> floors, paths, ratios;
  for (int i = 0; i < rounds; ++i) {
    floors.push_back(seconds([&] { stream_floor(piece, cells.data()); }));
    paths.push_back(seconds([&] {
      std::rewind(file);
      dos::attach(&backend);
      stream_path(file);
      dos::attach(nullptr);
    }));
    ratios.push_back(paths.back() / floors.back());
  }
  std::fclose(file);
  std::sort(floors.begin(), floors.end());
  std::sort(paths.begin(), paths.end());
  std::sort(ratios.begin(), ratios.end());

  // The same screen both ways, or the figures compare different work.
  const uint16_t* video = video_memory();
  const bool same = std::equal(cells.begin(), cells.end(), video);
  std::printf("floor %.6f path %.6f ratio %.3f%s\n", floors[0], paths[0], ratios[ratios.size() / 2],
              same ? "" : " (the screens differ!)");
  return same ? 0 : 1;
}
