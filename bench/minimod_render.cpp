// How much of a processor the intro song's playback takes: ten minutes of
// the song at the opener's mix rate, through the kit (its end rule, its
// buffers) and through the bare library, in the audio thread's block size.
//   bench_minimod [song]
#include <chrono>
#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : QM_INTRO_SONG;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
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
  std::printf("share of one core while playing: %.3f%%\n", 100 * kit / kSeconds);
  return 0;
}
