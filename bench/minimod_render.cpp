// How much of a processor the intro song's playback takes: ten minutes of
// the song at the opener's mix rate, through the kit (its end rule, its
// buffers) and through the bare library, in a tight loop. With --paced, the
// bare library alone plays the song as a device would pull it: a block of
// BLOCK frames (the opener's device asks for 8192), then a sleep until the
// next is due, for SECONDS; its share of a core is its CPU time over that.
//   bench_minimod [song]
//   bench_minimod --paced SECONDS BLOCK [song]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <sstream>
#include <vector>

#include "minimod/song.h"

namespace {

constexpr int kRate = 10000;
constexpr int kBlock = 1024;
constexpr int kSeconds = 600;

template <class F>
double seconds_of(F render) {
  const auto start = std::chrono::steady_clock::now();
  render();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The bare library at the device's pace: its share of a core, in percent.
double paced_share(const std::vector<char>& raw, double seconds, int block) {
  std::ostringstream quiet;
  openmpt::module bare(raw, quiet);
  bare.set_repeat_count(-1);
  std::vector<int16_t> buffer(2 * static_cast<std::size_t>(block));
  const long blocks = static_cast<long>(seconds * kRate / block);
  const long block_ns = 1000000000L * block / kRate;
  timespec due{};
  clock_gettime(CLOCK_MONOTONIC, &due);
  const double cpu0 = cpu_seconds();
  for (long b = 0; b < blocks; ++b) {
    bare.read_interleaved_stereo(kRate, static_cast<std::size_t>(block), buffer.data());
    due.tv_nsec += block_ns;
    due.tv_sec += due.tv_nsec / 1000000000L;
    due.tv_nsec %= 1000000000L;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
  }
  return 100 * (cpu_seconds() - cpu0) / (static_cast<double>(blocks) * block / kRate);
}

std::vector<char> read_all(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--paced") == 0) {
    const char* path = argc > 4 ? argv[4] : QM_INTRO_SONG;
    const std::vector<char> raw = read_all(path);
    const double seconds = std::atof(argv[2]);
    const int block = std::atoi(argv[3]);
    if (raw.empty() || seconds <= 0 || block <= 0) {
      std::fprintf(stderr, "bench_minimod: cannot read %s, or a bad pace\n", path);
      return 1;
    }
    std::printf("the bare library paced (%d frames a block): %.3f%% of a core\n", block,
                paced_share(raw, seconds, block));
    return 0;
  }
  const char* path = argc > 1 ? argv[1] : QM_INTRO_SONG;
  const std::vector<char> raw = read_all(path);
  if (raw.empty()) {
    std::fprintf(stderr, "bench_minimod: cannot read %s\n", path);
    return 1;
  }
  std::vector<std::byte> file(raw.size());
  std::memcpy(file.data(), raw.data(), raw.size());
  std::vector<int16_t> buffer(2 * kBlock);
  const long blocks = static_cast<long>(kSeconds) * kRate / kBlock;

  std::unique_ptr<minimod::Song> song;
  if (minimod::Song::load(file, kRate, song) != minimod::Song::Load::Ok) return 1;
  const double kit = seconds_of([&] {
    for (long b = 0; b < blocks; ++b) song->render(buffer.data(), kBlock);
  });

  std::ostringstream quiet;
  openmpt::module bare(raw, quiet);
  bare.set_repeat_count(-1);
  const double library = seconds_of([&] {
    for (long b = 0; b < blocks; ++b) bare.read_interleaved_stereo(kRate, kBlock, buffer.data());
  });

  std::printf("%d s of song at %d Hz: kit %.3f s, bare library %.3f s\n", kSeconds, kRate, kit,
              library);
  std::printf("kit / library: %.2f\n", kit / library);
  std::printf("the kit's share of a core: %.3f%%\n", 100 * kit / kSeconds);
  std::printf("the bare library's share of a core: %.3f%%\n", 100 * library / kSeconds);
  return 0;
}
